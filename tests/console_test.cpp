#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dialog/console_redirect.h"
#include "dialog/dialog.h"
#include "dialog/output.h"
#include "dialog/reader.h"
#include "support/test_streams.h"

namespace dialog {
namespace {

using test_support::TextSink;

// Keeps each write apart, to show how the output leaves the buffer.
class WriteRecorder final : public ByteSink {
public:
    void write_all(std::span<const char> bytes) override { writes.emplace_back(bytes.begin(), bytes.end()); }
    std::vector<std::string> writes;
};

// Texts longer than the programs' own: one that does not fit beside what is buffered goes out
// after it, one larger than the whole buffer goes straight out, and nothing is lost.
TEST(Output, TextsThatDoNotFitLeaveInOrder) {
    WriteRecorder sink;
    Output output(sink);
    const std::string first(Output::buffer_size / 2 + 44, 'a');
    const std::string second(Output::buffer_size / 2 + 44, 'b');
    const std::string third(Output::buffer_size + 88, 'c');
    for (const std::string* text : {&first, &second, &third}) {
        output.write(*text);
    }
    output.flush();
    EXPECT_EQ(sink.writes, (std::vector<std::string>{first, second, third}));
}

// Hands out one piece per read and records what had been written by then.
class WatchingSource final : public ByteSource {
public:
    WatchingSource(std::vector<std::string> pieces, const TextSink& sink) : pieces_(std::move(pieces)), sink_(sink) {}

    std::size_t read_some(std::span<char> buffer) override {
        written_at_reads.push_back(sink_.text);
        if (next_ == pieces_.size()) {
            return 0;
        }
        const std::string& piece = pieces_[next_++];
        std::copy(piece.begin(), piece.end(), buffer.begin());
        return piece.size();
    }

    std::vector<std::string> written_at_reads;

private:
    std::vector<std::string> pieces_;
    std::size_t next_ = 0;
    const TextSink& sink_;
};

// Each piece ends in a blank, so that each read but the first finds the buffer used up and asks the
// source: by then its prompt must have left.
TEST(Console, EveryReadFlushesThePromptFirst) {
    TextSink sink;
    WatchingSource source({"x ", "7 ", "8"}, sink);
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
        EXPECT_EQ(console.reader().state(), InputState::ended);
    }
    // clang-format off
    const std::vector<std::string> expected = {
        "title\nfirst: ",
        "title\nfirst: second: ",
        "title\nfirst: second: third: ",
        "title\nfirst: second: third: ",  // the end of input, found after the 8
    };
    // clang-format on
    EXPECT_EQ(source.written_at_reads, expected);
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

TEST(Console, WriteLineEndsEvenAnEmptyLine) {
    TextSink sink;
    test_support::TextSource source("");
    const ConsoleRedirect console(source, sink);
    write_line("");
    EXPECT_EQ(sink.text, "\n");
}

// A redirect that ends sends what its console still holds, and the console before it is back, with
// what that one still held.
TEST(Console, ARedirectFlushesAndRestoresTheConsoleBeforeIt) {
    TextSink outer_sink;
    TextSink inner_sink;
    test_support::TextSource outer_source("1 2");
    test_support::TextSource inner_source("7");
    {
        const ConsoleRedirect outer(outer_source, outer_sink);
        EXPECT_EQ(read_real(), 1.0f);
        write_prompt("outer ");
        {
            const ConsoleRedirect inner(inner_source, inner_sink);
            write_prompt("inner");
        }
        EXPECT_EQ(inner_sink.text, "inner");
        EXPECT_EQ(outer_sink.text, "");
        EXPECT_EQ(read_real(), 2.0f);
        EXPECT_EQ(outer.reader().state(), InputState::ended);
        write_line("back");
    }
    EXPECT_EQ(outer_sink.text, "outer back\n");
    EXPECT_EQ(inner_source.rest(), "7");
}

TEST(Reader, HoldsNothingUnreadBeforeItsFirstRead) {
    test_support::TextSource source("5");
    const ReaderWithBuffer<> reader(source);
    EXPECT_EQ((*reader).unread(), "");
    EXPECT_EQ((*reader).state(), InputState::good);
    EXPECT_EQ(source.rest(), "5");
}

}  // namespace
}  // namespace dialog
