// Read before every source of a musl build. The C++ library's headers are those of Debian's g++,
// configured for glibc, and two of them use a name that glibc defines and musl does not: the
// version test __GLIBC_PREREQ, asked whether the C library is as new as glibc 2.15 to 2.34 (musl
// has what those versions added), and glibc's name for the type of a locale. Any other name they
// need stops the configure at that name (cmake/musl/headers_check.cmake).
#define __GLIBC_PREREQ(major, minor) 1
typedef struct __locale_struct* __locale_t;
