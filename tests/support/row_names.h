#pragma once

// A table's rows as GoogleTest cases of their own, each named by its place in the table and what it
// says or types, so that --gtest_filter runs one row, and a failure or a skip names it: the number
// (two digits at least), then the first 40 characters with every run of those that a name cannot
// hold made one underscore. The 3rd row of the menu's table, typed "b\n1.5\n2\n3\n", is 02_b_1_5_2_3.

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace test_support {

inline std::string row_name(std::size_t index, std::string_view text) {
    std::string name(index < 10 ? "0" : "");
    name += std::to_string(index);
    name += '_';
    constexpr std::size_t longest = 40;
    for (const char c : text.substr(0, longest)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 128 && std::isalnum(byte) != 0) {
            name += c;
        } else if (name.back() != '_') {
            name += '_';
        }
    }
    while (name.back() == '_') {
        name.pop_back();
    }
    return name;
}

}  // namespace test_support
