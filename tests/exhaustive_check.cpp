// Both conversions over every single-precision value, spread over every CPU the check may use:
// 1. format_number of every value that is not NaN, widened exactly, against std::to_chars with six significant digits;
// 2. read_real of every finite value's %.9g text and of its shortest round-trip text, which must
//    give back the same bits;
// 3. every exact midpoint between two adjacent finite values, and the one half a unit above the
//    largest: it rounds to the neighbour with the even significand; with a non-zero digit appended
//    far out it rounds away from zero; just below it, toward zero.
//
// With no argument the whole space is swept. With --slice, random windows of each sweep are checked
// on one thread, a few seconds' worth, shared among the seeds of test_seed.h, which are printed;
// CALCULATOR_TEST_SEED gives them all to one seed.

#ifdef __linux__
#include <sched.h>
#endif
#include <stdlib.h>

#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "dialog/dialog.h"
#include "dialog/reader.h"
#include "support/format_oracle.h"
#include "support/midpoints.h"
#include "support/reading.h"
#include "support/test_seed.h"

namespace {

using Bits = std::uint32_t;
constexpr std::uint64_t all_patterns = std::uint64_t{1} << 32;
constexpr Bits largest_finite_bits = 0x7f7f'ffff;
constexpr Bits sign_bit = 0x8000'0000;

// The patterns of one sweep: all of them, or random windows of consecutive ones.
struct Range {
    std::uint64_t first;
    std::uint64_t count;
};

class Mismatches {
public:
    void report(const std::string& what) {
        const std::lock_guard lock(mutex_);
        if (++count_ <= 10) {
            std::printf("  mismatch: %s\n", what.c_str());
        }
    }
    [[nodiscard]] std::uint64_t count() const { return count_; }

private:
    std::mutex mutex_;
    std::uint64_t count_ = 0;
};

// Runs `check` on every pattern of the ranges, a chunk at a time on each of `threads`; returns how
// many patterns were checked.
std::uint64_t sweep(const std::vector<Range>& ranges, unsigned threads, const std::function<void(Bits)>& check) {
    constexpr std::uint64_t chunk = 1 << 16;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> chunks;
    std::uint64_t total = 0;
    for (const Range& range : ranges) {
        for (std::uint64_t start = 0; start < range.count; start += chunk) {
            chunks.emplace_back(range.first + start, std::min(chunk, range.count - start));
        }
        total += range.count;
    }
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t c = next++; c < chunks.size(); c = next++) {
            for (std::uint64_t pattern = chunks[c].first; pattern < chunks[c].first + chunks[c].second; ++pattern) {
                check(static_cast<Bits>(pattern));
            }
        }
    };
    // The calling thread works too, so that one thread starts none.
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < threads; ++i) {
        helpers.emplace_back(work);
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    return total;
}

using test_support::read_real_from;

std::string hex(float value) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%a (0x%08x)", static_cast<double>(value), std::bit_cast<Bits>(value));
    return text.data();
}

void check_format(Bits bits, Mismatches& mismatches) {
    const float value = std::bit_cast<float>(bits);
    if (std::isnan(value)) {
        return;
    }
    const std::string formatted(dialog::format_number(value).view());
    const std::string expected = test_support::reference_format(value);
    if (formatted != expected) {
        mismatches.report(hex(value) + " formatted " + formatted + ", std::to_chars " + expected);
    }
}

void check_round_trip(Bits bits, Mismatches& mismatches) {
    const float value = std::bit_cast<float>(bits);
    if (!std::isfinite(value)) {
        return;
    }
    std::array<char, 64> nine_digits{};
    std::snprintf(nine_digits.data(), nine_digits.size(), "%.9g", static_cast<double>(value));
    std::array<char, 64> shortest{};
    const char* end = std::to_chars(shortest.data(), shortest.data() + shortest.size(), value).ptr;
    for (const std::string_view text :
         {std::string_view(nine_digits.data()),
          std::string_view(shortest.data(), static_cast<std::size_t>(end - shortest.data()))}) {
        const test_support::RealRead read = read_real_from(text);
        if (std::bit_cast<Bits>(read.value) != bits || read.state != dialog::InputState::ended) {
            mismatches.report(hex(value) + ": \"" + std::string(text) + "\" read as " + hex(read.value) + ", state " +
                              dialog::state_name(read.state));
        }
    }
}

// The midpoint above the value of `bits` (of either sign, away from zero), with its two neighbours.
void check_midpoint(Bits bits, Mismatches& mismatches) {
    const float lower = std::bit_cast<float>(bits);
    if (!std::isfinite(lower)) {
        return;
    }
    const bool negative = (bits & sign_bit) != 0;
    const bool above_largest = (bits & ~sign_bit) == largest_finite_bits;
    const float upper = above_largest ? lower : std::bit_cast<float>(bits + 1);
    const auto [mantissa, exponent] = test_support::exact_midpoint_text(lower);
    const std::string far_out(40, '0');

    // Ties go to the even significand. Above the largest value, whose significand is odd, a tie and
    // anything beyond it round up to the next power of two, which is out of range: the value is the
    // largest, and the read fails.
    const bool lower_is_even = (bits & 1U) == 0;
    const float even = lower_is_even ? lower : upper;
    const dialog::InputState rounded_up_state = above_largest ? dialog::InputState::failed : dialog::InputState::ended;
    const struct {
        std::string text;
        float value;
        dialog::InputState state;
    } cases[] = {
        {mantissa + exponent, even, rounded_up_state},
        {mantissa + far_out + "1" + exponent, upper, rounded_up_state},
        {test_support::mantissa_just_below(mantissa) + std::string(40, '9') + exponent, lower,
         dialog::InputState::ended},
    };
    for (const auto& row : cases) {
        const test_support::RealRead read = read_real_from(row.text);
        if (std::bit_cast<Bits>(read.value) != std::bit_cast<Bits>(row.value) || read.state != row.state) {
            mismatches.report(std::string(negative ? "below " : "above ") + hex(lower) + ": \"" + row.text +
                              "\" read as " + hex(read.value) + " " + dialog::state_name(read.state) + ", expected " +
                              hex(row.value) + " " + dialog::state_name(row.state));
        }
    }
}

std::vector<Range> random_windows(const std::vector<std::uint64_t>& seeds, std::size_t windows, std::uint64_t size) {
    std::vector<Range> ranges;
    for (const std::uint64_t seed : seeds) {
        std::mt19937_64 random(seed);
        for (std::size_t i = 0; i < windows / seeds.size(); ++i) {
            ranges.push_back({random() % (all_patterns - size), size});
        }
    }
    return ranges;
}

// The CPUs that this process may run on, which a parent (taskset, a container, a build daemon) may
// have limited; CALCULATOR_CHECK_THREADS caps them further.
unsigned usable_cpus() {
    unsigned cpus = std::max(1U, std::thread::hardware_concurrency());
#ifdef __linux__
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        cpus = static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
    }
#endif
    if (const char* cap = std::getenv("CALCULATOR_CHECK_THREADS")) {
        unsigned capped = 0;
        const std::string_view text(cap);
        if (std::from_chars(text.data(), text.data() + text.size(), capped).ec == std::errc{} && capped > 0) {
            cpus = std::min(cpus, capped);
        }
    }
    return cpus;
}

}  // namespace

int main(int argc, char** argv) {
    unsetenv("PRINTF_EXPONENT_DIGITS");
    const bool slice = argc > 1 && std::string_view(argv[1]) == "--slice";
    const std::vector<std::uint64_t> seeds = test_support::test_seeds();
    // A slice is one test among many that ctest runs side by side: one thread is enough.
    const unsigned threads = slice ? 1 : usable_cpus();
    if (slice) {
        std::printf("random windows of each sweep, with");
        for (const std::uint64_t seed : seeds) {
            std::printf(" CALCULATOR_TEST_SEED=%llu", static_cast<unsigned long long>(seed));
        }
        std::printf("\n");
    } else {
        std::printf("every single-precision value, on %u cores\n", threads);
    }
    std::fflush(stdout);
    const auto sweep_of = [&](std::uint64_t window) {
        return slice ? random_windows(seeds, 64, window) : std::vector<Range>{{0, all_patterns}};
    };
    const struct {
        const char* name;
        std::vector<Range> ranges;
        void (*check)(Bits, Mismatches&);
    } parts[] = {
        {"format_number against std::to_chars, every value but NaN", sweep_of(16'384), check_format},
        {"read_real of %.9g and of the shortest text, every finite value", sweep_of(8'192), check_round_trip},
        {"read_real at, above and below every midpoint", sweep_of(2'048), check_midpoint},
    };
    std::uint64_t failures = 0;
    for (const auto& part : parts) {
        Mismatches mismatches;
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t patterns = sweep(part.ranges, threads, [&](Bits bits) { part.check(bits, mismatches); });
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        std::printf("%s: %llu bit patterns, %llu mismatches, %.1f s\n", part.name,
                    static_cast<unsigned long long>(patterns), static_cast<unsigned long long>(mismatches.count()),
                    seconds.count());
        std::fflush(stdout);
        failures += mismatches.count();
    }
    return failures == 0 ? 0 : 1;
}
