#pragma once

// Reading one value in-process, and the input state by its name.

#include <ostream>
#include <string_view>

#include "dialog/reader.h"
#include "test_streams.h"

namespace dialog {

inline const char* state_name(InputState state) {
    switch (state) {
        case InputState::good: return "good";
        case InputState::ended: return "ended";
        case InputState::failed: return "failed";
    }
    return "not a state";
}

// Lets GoogleTest print an input state by its name. It lives beside InputState, where GoogleTest
// looks for it.
inline void PrintTo(InputState state, std::ostream* out) {
    *out << state_name(state);
}

}  // namespace dialog

namespace test_support {

struct RealRead {
    float value;
    dialog::InputState state;
};

// One read_real from a fresh reader over the whole text, through a buffer of 256 bytes, so that a
// long number crosses many refills.
inline RealRead read_real_from(std::string_view text) {
    TextSource source(text);
    dialog::ReaderWithBuffer<256> reader(source);
    const float value = reader->read_real();
    return {value, reader->state()};
}

}  // namespace test_support
