# The Debian systems of their own that scripts run commands in (packaging/release-system for the
# release, .ci/bare-debian for a newcomer's), sourced by both: where the archive is, and how a
# command runs with mounts of its own. Every mount lives in a mount namespace that ends with the
# command, so that a command killed at any point leaves none on the host.

# The archive that apt uses on this machine, less its security part; nothing where apt names none.
archive_mirror() {
  # shellcheck disable=SC2016 # $(REPO_URI) is apt-get's field, not the shell's
  apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' 2>/dev/null | grep -v -- '-security/$' | head -n 1
}

# Whether anything is mounted under the folder, which a run killed on a host where its mounts could
# not be made private may have left there; a system with such mounts cannot be removed.
has_mounts_under() {  # the system's folder
  findmnt -rn -o TARGET | grep -q "^$1/"
}

# Runs a command in a mount namespace of its own. The mount that holds the system's folder is made
# private there first, so that nothing mounted under it reaches the host: unshare's own way, making /
# private, fails on a host whose root is no mount point (a plain chroot). There no mount that holds
# the folder can be seen, and the command runs all the same, with a word that its mounts may be
# seen outside.
# shellcheck disable=SC2016 # the single-quoted script is expanded by the shell it is given to
in_own_mounts() {  # the system's folder, then the command
  unshare --mount --propagation unchanged -- sh -c '
    held_by=$(findmnt -n -o TARGET -T "$1") && mount --make-rprivate "$held_by" ||
      echo "no mount that holds $1 can be made private here (a root that is no mount point): what is mounted under it may be seen outside, and be left there by a run that is killed" >&2
    shift
    exec "$@"' sh "$@"
}

# Runs a shell script in the system, as root, with a plain environment and the settings given. The
# system's folder is bound onto itself in the command's namespace, so that it is a mount point there:
# a system made inside it (a release made in a bare Debian system) can have mounts of its own in turn.
# shellcheck disable=SC2016 # the single-quoted script is expanded by the shell it is given to
in_system() {  # the system's folder, the script, then NAME=value settings
  local folder=$1 script=$2
  shift 2
  in_own_mounts "$folder" sh -c \
    'mount --bind "$1" "$1" && mount -t proc proc "$1/proc" && mount --rbind /dev "$1/dev" && shift && exec chroot "$@"' \
    sh "$folder" "$folder" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@" \
    sh -ec "$script"
}
