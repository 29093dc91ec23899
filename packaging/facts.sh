#!/usr/bin/env bash
# What the build knows and the scripts need, read from a build folder's release-facts.txt (written by
# cmake/release_facts.cmake) into the associative array facts. Sourced:
#   . packaging/facts.sh && declare -A facts && read_facts BUILD-FOLDER
# shellcheck disable=SC2034  # facts is the caller's
read_facts() {  # a build folder
  [ -f "$1/release-facts.txt" ] || { echo "no release facts in $1: configure it first" >&2; return 1; }
  local key value
  while IFS='=' read -r key value; do facts["$key"]=$value; done <"$1/release-facts.txt"
}
