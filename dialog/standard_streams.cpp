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
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR && !descriptors::wait_until_ready(descriptors::standard_input, true)) {
            return 0;  // an input that cannot be read is treated as ended
        }
    }
}

bool StandardInputSource::give_back(std::size_t count) {
    return descriptors::seek_back(descriptors::standard_input, count);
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
