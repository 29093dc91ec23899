# WASI, for CMake before 3.27, which has no file for it and would warn; from 3.27 on, CMake reads its
# own in place of this one. Nothing else is needed: the programs get their .wasm suffix where they
# are made (programs/CMakeLists.txt), and every folder searched is named where it is searched.
