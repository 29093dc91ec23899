#include "dialog/standard_streams.h"

#include <cerrno>

#include "dialog/descriptors.h"

namespace dialog {

std::size_t StandardInputSource::read_some(std::span<char> buffer) {
    if (!prepared_) {
        descriptors::prepare_input();
        prepared_ = true;
    }
    for (;;) {
        const long count = descriptors::read(descriptors::standard_input, buffer.data(), buffer.size());
        if (count >= 0) {
            if (offset_ >= 0) {
                offset_ += count;
            }
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR && !descriptors::wait_until_ready(descriptors::standard_input, true)) {
            return 0;  // an input that cannot be read is treated as ended
        }
    }
}

// The bytes go back where the offset moves back to just past what the reader used, which the seek's
// answer must show: asked once, where the offset is, and from then on told where it must land. An
// input read directly reads only at offsets of whole blocks: moved back to any other, it could be read
// on by no one, this program included; it keeps the bytes, as a pipe does.
bool StandardInputSource::give_back(std::size_t count) {
    const int input = descriptors::standard_input;
    if (offset_ < 0) {
        offset_ = descriptors::offset(input);
        if (offset_ >= 0 && descriptors::reads_directly(input)) {
            offset_ = -1;
        }
    }
    const std::int64_t target = offset_ - static_cast<std::int64_t>(count);
    if (offset_ < 0 || target < 0 || !descriptors::seek_to(input, target)) {
        return false;
    }
    offset_ = target;
    return true;
}

void StandardOutputSink::write_all(std::span<const char> bytes) {
    if (!prepared_) {
        descriptors::prepare_output();
        prepared_ = true;
    }
    while (!bytes.empty()) {
        const long count = descriptors::write(descriptors::standard_output, bytes.data(), bytes.size());
        if (count < 0 && (errno == EINTR || descriptors::wait_until_ready(descriptors::standard_output, false))) {
            continue;
        }
        // A write that fails, or that takes nothing and so makes no progress, loses the rest of the
        // text; the next text is tried afresh.
        if (count <= 0) {
            return;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
}

}  // namespace dialog
