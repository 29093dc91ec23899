#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "dialog/descriptors.h"

namespace dialog::descriptors {

// In text mode the C runtime reads one byte past a carriage return to see whether a line feed follows,
// which waits on a pipe although the value before it is complete. A carriage return is a blank to every
// read, so input from a pipe or a file is read untranslated. A console keeps text mode, where it turns
// the end of input typed at the keyboard into the end of the stream.
void prepare_input() {
    if (_isatty(standard_input) == 0) {
        static_cast<void>(_setmode(standard_input, _O_BINARY));
    }
}

// Output stays in text mode, so that a line end is written as CR LF.
void prepare_output() {}

long read(int descriptor, char* buffer, std::size_t size) {
    return _read(descriptor, buffer, static_cast<unsigned>(size));
}

long write(int descriptor, const char* bytes, std::size_t size) {
    return _write(descriptor, bytes, static_cast<unsigned>(size));
}

// Windows' descriptors block.
bool wait_until_ready(int /*descriptor*/, bool /*for_reading*/) {
    return false;
}

// Windows leaves a seek on a pipe undefined: only a file on disk is asked. Such input is read in
// binary mode (prepare_input), so its offset counts the bytes read.
std::int64_t offset(int descriptor) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    return GetFileType(handle) == FILE_TYPE_DISK ? _lseeki64(descriptor, 0, SEEK_CUR) : -1;
}

bool reads_directly(int /*descriptor*/) {
    return false;
}

bool seek_to(int descriptor, std::int64_t target) {
    return _lseeki64(descriptor, target, SEEK_SET) == target;
}

}  // namespace dialog::descriptors
