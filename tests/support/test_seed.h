#pragma once

// The seeds of a randomised test: the one in CALCULATOR_TEST_SEED when it is set, so that a developer
// can repeat a run or try another, and a fixed set otherwise, so that every run checks the same cases.

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace test_support {

inline std::vector<std::uint64_t> test_seeds() {
    if (const char* setting = std::getenv("CALCULATOR_TEST_SEED")) {
        return {std::strtoull(setting, nullptr, 10)};
    }
    return {20'261'225, 1'234'567'891, 3'141'592'653, 2'718'281'828};
}

}  // namespace test_support
