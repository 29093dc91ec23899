#pragma once

// Reading one value in-process, and the input state printed by its name.

#include <ostream>
#include <string_view>

#include "dialog/input.h"
#include "test_streams.h"

namespace dialog {

// Lets GoogleTest print an input state by its name. It lives beside InputState, where GoogleTest
// looks for it.
inline void PrintTo(InputState state, std::ostream* out) {
    switch (state) {
        case InputState::good: *out << "good"; return;
        case InputState::ended: *out << "ended"; return;
        case InputState::failed: *out << "failed"; return;
    }
    *out << "InputState(" << static_cast<int>(state) << ")";
}

}  // namespace dialog

namespace test_support {

struct RealRead {
    float value;
    dialog::InputState state;
};

// One read_real from a fresh reader over the whole text, through a buffer small enough to make for
// every read of a sweep, so that a long number crosses many refills.
inline RealRead read_real_from(std::string_view text) {
    TextSource source(text);
    dialog::BufferedInput<256> input(source);
    const float value = input->read_real();
    return {value, input->state()};
}

}  // namespace test_support
