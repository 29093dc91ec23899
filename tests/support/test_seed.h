#pragma once

// The seed of a randomised test run: CALCULATOR_TEST_SEED when it is set, so that a run can be
// repeated, and a fresh one otherwise. It is drawn once per process.

#include <cstdint>
#include <cstdlib>
#include <random>

namespace test_support {

inline std::uint64_t test_seed() {
    static const std::uint64_t seed = []() -> std::uint64_t {
        if (const char* setting = std::getenv("CALCULATOR_TEST_SEED")) {
            return std::strtoull(setting, nullptr, 10);
        }
        std::random_device device;
        return (std::uint64_t{device()} << 32) | device();
    }();
    return seed;
}

}  // namespace test_support
