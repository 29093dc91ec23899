#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/console_redirect.h"
#include "dialog/dialog.h"
#include "text_source.h"

namespace dialog {
namespace {

using test_support::TextSink;

// Records what had been written by the time the program asked for input.
class WatchingSource final : public ByteSource {
public:
    WatchingSource(std::string_view text, const TextSink& sink) : text_(text), sink_(sink) {}

    std::size_t read_some(std::span<char> buffer) override {
        written_at_reads.push_back(sink_.text);
        if (text_.empty()) {
            return 0;
        }
        buffer[0] = text_.front();
        text_.remove_prefix(1);
        return 1;
    }

    std::vector<std::string> written_at_reads;

private:
    std::string_view text_;
    const TextSink& sink_;
};

TEST(Console, EveryReadFlushesThePromptFirst) {
    TextSink sink;
    WatchingSource source("x 7 8", sink);
    {
        const ConsoleRedirect console(source, sink);
        write_line("title");
        write_prompt("first: ");
        EXPECT_EQ(sink.text, "title\n");  // a prompt alone is not flushed
        EXPECT_EQ(read_choice(), 'x');
        write_prompt("second: ");
        EXPECT_EQ(read_real(), 7.0f);
        write_prompt("third: ");
        EXPECT_EQ(read_whole(), 8);
        EXPECT_EQ(console.input().state(), InputState::ended);
    }
    ASSERT_GE(source.written_at_reads.size(), 3U);
    EXPECT_EQ(source.written_at_reads.front(), "title\nfirst: ");
    EXPECT_EQ(source.written_at_reads.back(), "title\nfirst: second: third: ");
}

TEST(Console, WriteResultLabelsTheFormattedValue) {
    TextSink sink;
    test_support::TextSource source("");
    {
        const ConsoleRedirect console(source, sink);
        write_result(12.56);
        write_result(-0.0);
    }
    EXPECT_EQ(sink.text, "Vysledek je: 12.56\nVysledek je: -0\n");
}

}  // namespace
}  // namespace dialog
