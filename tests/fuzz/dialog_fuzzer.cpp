// Runs the three programs in-process on arbitrary input and compares everything they do with a model
// of the reading rules written for this check alone: the whole output, byte for byte, the input state
// each ends in, how much of the input it consumed, and that it never reads again after the end.
// Numbers are rounded by the exact reference and formatted by std::to_chars, as in the differential tests.
//
// The first byte sets the size of the pieces in which the input is delivered (0: as much as a read
// asks for), the second the PRINTF_EXPONENT_DIGITS setting; the rest is the input.

#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "dialog/console_redirect.h"
#include "dialog/reader.h"
#include "support/dialog_texts.h"
#include "support/exact_reference.h"
#include "support/format_oracle.h"
#include "support/reading.h"
#include "support/test_streams.h"

// Entry points with names of their own, so that one process can run all three programs for every
// input; check() takes a result other than 0 as a failure.
int circle_calculator_main();
int menu_calculator_main();
int cuboid_prompt_main();

namespace {

using dialog::InputState;
using test_support::circle_heading;
using test_support::cuboid_heading;
using test_support::edge_prompts;
using test_support::radius_prompt;

// Spelled out instead of calling isspace, so that no locale changes the answer and a char of
// negative value, such as '\xe1', is simply not blank.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The reading rules over the whole input at once. A read that does nothing gives 0, as the programs'
// targets start at 0.
class ModelInput {
public:
    explicit ModelInput(std::string_view text) : text_(text) {}

    // Takes one character and leaves the state good even when it was the last one, since nothing
    // has looked beyond it. After "a" alone, it is the following read_real that meets the end and
    // fails.
    char read_choice() { return start_value() ? text_[next_++] : '\0'; }

    // Takes the longest run that can belong to a number and judges it afterwards, so a failed read
    // still uses up what it collected: "2e+ 3" fails with " 3" left.
    float read_real() {
        if (!start_value()) {
            return 0.0f;
        }
        const std::size_t start = next_;
        take_sign();
        std::size_t digits = 0;
        bool point = false;
        for (; next_ < text_.size(); ++next_) {
            if (is_digit(text_[next_])) {
                ++digits;
            } else if (text_[next_] == '.' && !point) {
                point = true;
            } else {
                break;
            }
        }
        // An exponent is looked for only after at least one digit. ".e5" therefore fails in front
        // of the 'e', while "1e" takes the 'e' and fails for want of digits after it.
        bool complete = digits > 0;
        if (complete && next_ < text_.size() && (text_[next_] == 'e' || text_[next_] == 'E')) {
            ++next_;
            take_sign();
            complete = take_digits() > 0;
        }
        if (!complete) {
            state_ = InputState::failed;
            return 0.0f;
        }
        const std::string_view number = text_.substr(start, next_ - start);
        const float magnitude = test_support::exact_round(test_support::parse_decimal(number));
        // The sign comes from the text, not from a comparison with 0, so "-0" gives -0.0f, which a
        // cuboid product can carry into the output.
        const float value = number.starts_with('-') ? -magnitude : magnitude;
        // The range is tested after rounding: "3.4028235e38" still rounds to the largest float,
        // "3.4028236e38" to infinity. The early return skips end_value(), so the state stays
        // failed even where the text ends.
        if (std::isinf(value)) {
            state_ = InputState::failed;
            return std::copysign(std::numeric_limits<float>::max(), value);
        }
        end_value();
        return value;
    }

    // Knows neither point nor exponent: "2.5" gives 2 and leaves ".5" for the next read.
    std::int32_t read_whole() {
        if (!start_value()) {
            return 0;
        }
        const bool negative = take_sign() == '-';
        const std::size_t start = next_;
        if (take_digits() == 0) {
            state_ = InputState::failed;
            return 0;
        }
        std::string_view digits = text_.substr(start, next_ - start);
        // With nothing but zeros the search gives npos, and the minimum turns that into the full
        // length; remove_prefix must not be given more than the view holds. The empty rest then
        // counts as 0.
        digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
        // The negative side reaches one further, 2147483648 against 2147483647. The negation is
        // done in 64 bits because it would overflow in 32.
        const std::int64_t limit = negative ? -std::int64_t{INT32_MIN} : INT32_MAX;
        std::int64_t magnitude = 0;
        for (const char digit : digits) {
            // Sticks at limit + 1 once the range is left, so a run of digits of any length cannot
            // overflow the 64 bits and is still seen as too large below.
            magnitude = std::min(limit + 1, magnitude * 10 + (digit - '0'));
        }
        if (magnitude > limit) {
            state_ = InputState::failed;
            return negative ? INT32_MIN : INT32_MAX;
        }
        end_value();
        return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    }

    [[nodiscard]] InputState state() const { return state_; }
    [[nodiscard]] std::size_t consumed() const { return next_; }

private:
    // Common start of all reads: true means that next_ stands on a character that is not blank.
    // Otherwise the state is failed, and the caller returns its zero without taking anything more.
    bool start_value() {
        // A read after the end turns ended into failed and moves nothing, so consumed() stays
        // where the last active read left it.
        if (state_ != InputState::good) {
            state_ = InputState::failed;
            return false;
        }
        while (next_ < text_.size() && is_blank(text_[next_])) {
            ++next_;
        }
        // Blanks skipped on the way to the end remain consumed, although no value was found.
        if (next_ == text_.size()) {
            state_ = InputState::failed;
            return false;
        }
        return true;
    }

    char take_sign() {
        if (next_ < text_.size() && (text_[next_] == '+' || text_[next_] == '-')) {
            return text_[next_++];
        }
        return '\0';
    }

    std::size_t take_digits() {
        const std::size_t start = next_;
        while (next_ < text_.size() && is_digit(text_[next_])) {
            ++next_;
        }
        return next_ - start;
    }

    // A number is only known to be over when the next character is seen, so one that runs up to
    // the end of the text has met the end: "5" gives ended, "5\n" stays good.
    void end_value() {
        if (next_ == text_.size()) {
            state_ = InputState::ended;
        }
    }

    // A view only: the fuzzer's data must outlive the model.
    std::string_view text_;
    std::size_t next_ = 0;
    InputState state_ = InputState::good;
};

// What each program must write, read from the model.
struct Expected {
    std::string output;
    // Left as the expected reads leave it, so that check() can compare its state and position with
    // the program's.
    ModelInput input;
};

class Oracle {
public:
    Oracle(std::string_view text, int exponent_digits) : text_(text), exponent_digits_(exponent_digits) {}

    Expected circle_calculator() const {
        Expected expected{"", ModelInput(text_)};
        // The dialog reads from the model inside expected, by reference, so the returned object
        // carries the progress made. A copy would stay at the start of the text.
        expected.output = circle_dialog(expected.input);
        return expected;
    }

    Expected menu_calculator() const {
        Expected expected{std::string(test_support::menu_text), ModelInput(text_)};
        // The end of the input gives '\0' and so lands in the default branch with every other
        // wrong choice, where nothing more is read.
        switch (expected.input.read_choice()) {
            case 'a': expected.output += circle_dialog(expected.input); break;
            case 'b': expected.output += cuboid_dialog(expected.input); break;
            default: expected.output += test_support::wrong_choice_text; break;
        }
        return expected;
    }

    Expected cuboid_prompt() const {
        Expected expected{std::string(cuboid_heading) + std::string(edge_prompts[0]), ModelInput(text_)};
        // The value appears nowhere in the output; the read is made for its effect on the state
        // and the position.
        expected.input.read_whole();
        return expected;
    }

private:
    std::string circle_dialog(ModelInput& input) const {
        const double r = input.read_real();
        // The area is formed and formatted in double precision, unlike the cuboid's product, which
        // is rounded to float first.
        return std::string(circle_heading) + std::string(radius_prompt) + result((3.14 * r) * r);
    }

    std::string cuboid_dialog(ModelInput& input) const {
        // Three statements fix the order of the reads; as operands of one expression they could
        // run in any order. After a failure the remaining edges are 0, yet all three prompts are
        // still expected.
        const double a = input.read_real();
        const double b = input.read_real();
        const double c = input.read_real();
        // The rounding to float shows in the output: 925, 940 and 339 give 294760500, which
        // becomes 294760512 and prints as 2.94761e+008 instead of 2.9476e+008.
        const std::string line = result(static_cast<float>((a * b) * c));
        return std::string(cuboid_heading) + std::string(edge_prompts[0]) + std::string(edge_prompts[1]) +
               std::string(edge_prompts[2]) + line + line;
    }

    std::string result(double value) const {
        return test_support::result_text(test_support::reference_format(value, exponent_digits_));
    }

    std::string_view text_;
    int exponent_digits_;
};

// Aborting is what makes the fuzzer report the input as a crash and keep it.
[[noreturn]] void fail(const char* program, const char* what, const std::string& found, const std::string& wanted) {
    std::fprintf(stderr, "%s: %s\nfound:\n%s\nexpected:\n%s\n", program, what, found.c_str(), wanted.c_str());
    std::abort();
}

void check(const char* program, int (*entry)(), const Expected& expected, std::string_view text,
           std::size_t piece_size) {
    test_support::TextSource source(text, piece_size);
    test_support::TextSink sink;
    // Must exist before entry() runs and stay until the comparisons are done, as they ask its
    // reader for the state and the unread bytes.
    const dialog::ConsoleRedirect console(source, sink);
    if (entry() != 0) {
        fail(program, "the exit status is not 0", "", "");
    }
    if (sink.text != expected.output) {
        fail(program, "the output differs", sink.text, expected.output);
    }
    if (console.reader().state() != expected.input.state()) {
        fail(program, "the input state differs", dialog::state_name(console.reader().state()),
             dialog::state_name(expected.input.state()));
    }
    // What the source has handed out, less what still waits in the reader's buffer. If "5\n"
    // arrives in one piece and the 5 is read, that is 2 - 0 - 1 = 1.
    const std::size_t consumed = text.size() - source.rest().size() - console.reader().unread().size();
    if (consumed != expected.input.consumed()) {
        fail(program, "a read consumed more or less than its value and the blanks before it",
             std::to_string(consumed) + " bytes", std::to_string(expected.input.consumed()) + " bytes");
    }
    if (source.reads_after_end() != 0) {
        fail(program, "the input was read again after its end", "", "");
    }
}

// The settings that the second byte chooses, and the exponent digits each asks for.
struct ExponentSetting {
    const char* value;  // nullptr: unset
    int digits;
};
// An empty value counts like an unset one, and "0" asks for two digits just as "2" does.
constexpr ExponentSetting exponent_settings[] = {{nullptr, 3}, {"2", 2}, {"0", 2}, {"3", 3}, {"", 3}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::size_t piece_size = data[0] == 0 ? std::numeric_limits<std::size_t>::max() : data[0];
    // The remainder keeps every byte value inside the table: 7 % 5 = 2 picks "0" with two digits.
    const ExponentSetting& setting = exponent_settings[data[1] % std::size(exponent_settings)];
    // The environment lasts from one input to the next, so the unset case has to remove what an
    // earlier input left behind.
    if (setting.value == nullptr) {
        unsetenv("PRINTF_EXPONENT_DIGITS");
    } else {
        setenv("PRINTF_EXPONENT_DIGITS", setting.value, 1);
    }
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
    const Oracle oracle(text, setting.digits);

    // Each check builds its own source over the same text and gets a fresh model, so no program
    // sees what another has read.
    check("circle-calculator", circle_calculator_main, oracle.circle_calculator(), text, piece_size);
    check("menu-calculator", menu_calculator_main, oracle.menu_calculator(), text, piece_size);
    check("cuboid-prompt", cuboid_prompt_main, oracle.cuboid_prompt(), text, piece_size);
    return 0;
}
