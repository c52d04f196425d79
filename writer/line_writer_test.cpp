// The line writer: records written to a real report file, the split rule, the guards and bad formats.
#include "writer/line_writer.h"

#include "files/fiofic.h"

#include <gtest/gtest.h>

#include "support/file_contents.h"
#include "support/scratch_dir.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{

namespace fs = std::filesystem;

std::string repeat(char c, size_t count) { return std::string(count, c); }

// A scratch directory per test; the report is <dir>/out.rod.
class LineWriter : public testing::Test
{
protected:
    void SetUp() override
    {
        dir = scratch.work();
        root = (dir / "out").string();
    }

    void TearDown() override { close_output_file(); }

    std::string report_contents() const { return file_contents(root + ".rod"); }

    scratch_dir scratch;
    fs::path dir;
    std::string root;
};

// The hooks hold their guards only until a report is opened, so these run in a freshly started copy
// of the test program ("threadsafe" death tests re-execute it) whatever ran before them.
TEST_F(LineWriter, HooksBeforeOpeningEndTheRunWithTheirGuardText)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char *what;
        void (*call)();
        const char *text;
    } cases[] = {
        { "f_init", [] { f_init(); }, "f_init not set" },
        { "f_append", [] { f_append("x"); }, "f_flush not set" },
        { "f_flush", [] { f_flush(); }, "f_flush not set" },
        { "flush_function", [] { flush_function("x"); }, "flush_function not set" },
        { "write_line", [] { write_line("x"); }, "f_init not set" },
        { "x_disp", [] { x_disp("TE %d", { 5 }); }, "f_init not set" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(c.call(), testing::ExitedWithCode(7), std::string("-F-ERRINTFCT,.*") + c.text);
    }
}

TEST_F(LineWriter, RecordsAreWrittenByteForByte)
{
    const std::string a8190 = repeat('a', 8190);
    const std::string b10000 = repeat('b', 10000);
    const struct {
        const char *what;
        void (*write)();
        std::string expected;
    } cases[] = {
        { "integer", [] { x_disp("TE %d", { 5 }); }, "TE 5\n" },
        { "smallest integer", [] { x_disp("TE %d", { INT_MIN }); }, "TE -2147483648\n" },
        { "real and text",
            [] {
                x_disp("DT %f %s", { 2.5, "ms" });
            },
            "DT 2.500000 ms\n" },
        { "large real", [] { x_disp("DT %f", { 1e20 }); }, "DT 100000000000000000000.000000\n" },
        { "percent signs", [] { x_disp("PC 100%% A%%%%B"); }, "PC 100% A%%B\n" },
        { "absent symbol", [] { x_disp("CO %z", { symbol(nullptr) }); }, "CO \n" },
        { "symbol", [] { x_disp("NT %z.", { intern("Push_One") }); }, "NT Push_One.\n" },
        { "text kinds",
            [] {
                const std::string owned = "own";
                x_disp("%s|%s|%s", { owned, std::string_view("view"), static_cast<const char *>(nullptr) });
            },
            "own|view|\n" },
        { "empty format", [] { x_disp(""); }, "\n" },
        { "two records", [] { x_disp("FP%d", { 6 }), x_disp("NT %s", { "T3" }); }, "FP6\nNT T3\n" },
        { "write_line", [] { write_line("NB 3"); }, "NB 3\n" },
        { "flush of an empty line", [] { f_init(), f_flush(); }, "\n" },
        // Literal text is appended in chunks of 1,001 characters: 2,500 characters stay one line, 8,500
        // reach the split after eight chunks (8,008 characters).
        { "literal of 2,500", [] { x_disp(repeat('a', 2500).c_str()); }, repeat('a', 2500) + "\n" },
        { "literal of 8,500", [] { x_disp(repeat('a', 8500).c_str()); },
            repeat('a', 8008) + "\n" + repeat('a', 492) + "\n" },
        // The second percent sign opens the next chunk, which moves the split by one chunk boundary.
        { "percent opens a chunk", [] { x_disp((repeat('a', 1000) + "%%" + repeat('b', 8000)).c_str()); },
            repeat('a', 1000) + "%" + repeat('b', 7006) + "\n" + repeat('b', 994) + "\n" },
        { "8,189 + 1 stays one line",
            [] {
                x_disp("%s%s", { repeat('a', 8189), "b" });
            },
            repeat('a', 8189) + "b\n" },
        { "8,190 + 1 splits",
            [] {
                x_disp("%s%s", { repeat('a', 8190), "b" });
            },
            a8190 + "\nb\n" },
        { "8,190 then a literal", [] { x_disp("%sb", { repeat('a', 8190) }); }, a8190 + "\nb\n" },
        // Records are formatted whole while they stay below the split; these reach it on their last
        // piece and must split exactly as when assembled piece by piece.
        { "8,188 + 2 stays one line",
            [] {
                x_disp("%s%s", { repeat('a', 8188), "bc" });
            },
            repeat('a', 8188) + "bc\n" },
        { "8,189 + 2 splits",
            [] {
                x_disp("%s%s", { repeat('a', 8189), "bc" });
            },
            repeat('a', 8189) + "\nbc\n" },
        { "8,189 then a literal of 2", [] { x_disp("%sXY", { repeat('a', 8189) }); }, repeat('a', 8189) + "\nXY\n" },
        { "8,186 then a number",
            [] {
                x_disp("%s %d", { repeat('a', 8186), 4096 });
            },
            repeat('a', 8186) + " \n4096\n" },
        { "8,185 then a number",
            [] {
                x_disp("%s %d", { repeat('a', 8185), 4096 });
            },
            repeat('a', 8185) + " 4096\n" },
        { "write_line of 8,191", [] { write_line(repeat('c', 8191)); }, repeat('c', 8191) + "\n" },
        // A piece longer than the line is kept whole on a line of its own, with no empty line after it.
        { "piece of 10,000", [] { x_disp("%s", { repeat('b', 10000) }); }, b10000 + "\n" },
        { "piece of 10,000 between texts", [] { x_disp("X%sY", { repeat('b', 10000) }); }, "X\n" + b10000 + "\nY\n" },
        { "write_line of 10,000", [] { write_line(repeat('b', 10000)); }, b10000 + "\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open_output_file(root);
        c.write();
        close_output_file();
        EXPECT_EQ(report_contents(), c.expected);
    }
}

TEST_F(LineWriter, OpeningTruncatesAndRegistersChannel7)
{
    std::ofstream(root + ".rod") << "old contents\n";
    open_output_file(root);
    EXPECT_EQ(channel_file_name(REPORT_CHANNEL), root + ".rod");
    x_disp("FP%d", { 6 });
    write_channel_line(REPORT_CHANNEL, "coverage line");
    x_disp("NT %s", { "T1" });
    close_output_file();
    EXPECT_EQ(report_contents(), "FP6\ncoverage line\nNT T1\n");
}

TEST_F(LineWriter, NothingReachesTheReportAfterClosing)
{
    open_output_file(root);
    write_line("last");
    close_output_file();
    write_channel_line(REPORT_CHANNEL, "through channel 7");
    x_disp("TE %d", { 1 });
    write_line("late");
    close_output_file();
    EXPECT_EQ(report_contents(), "last\n");
}

TEST_F(LineWriter, ReportThatCannotBeCreatedIsFatal)
{
    const std::string missing = (dir / "no_such_dir" / "out").string();
    EXPECT_EXIT(open_output_file(missing), testing::ExitedWithCode(7), "-F-IMPOUVFIC,.*no_such_dir/out\\.rod");
}

// A bad format ends the run with a system error; the records finished before it stay in the report
// and the record under assembly is not written.
TEST_F(LineWriter, BadFormatIsASystemError)
{
    const struct {
        const char *what;
        void (*write)();
    } cases[] = {
        { "unknown directive", [] { x_disp("AB %q", { 1 }); } },
        { "format ending in percent", [] { x_disp("AB 100%"); } },
        { "missing argument", [] { x_disp("AB %d %d", { 1 }); } },
        { "integer for %f", [] { x_disp("AB %f", { 1 }); } },
        { "real for %d", [] { x_disp("AB %d", { 1.0 }); } },
        { "text for %z", [] { x_disp("AB %z", { "x" }); } },
        { "symbol for %s", [] { x_disp("AB %s", { intern("x") }); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = root;
        EXPECT_EXIT(
            {
                open_output_file(path);
                write_line("before");
                c.write();
            },
            testing::ExitedWithCode(9), "-S-ERRINTFCT,.*x_disp");
        EXPECT_EQ(report_contents(), "before\n");
    }
}

} // namespace

// Lines assembled piece by piece are built in the report file's own buffer: many of them, of growing
// length, fill it several times over, with whole records and channel-7 lines between them, and one
// grows past the room a line gets there. Every line arrives whole and in order.
TEST_F(LineWriter, PieceByPieceLinesArriveWholeAcrossBufferRefills)
{
    open_output_file(root);
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        f_init();
        f_append("V1 ");
        const std::string piece = repeat(char('a' + i % 26), size_t(i % 70));
        f_append(piece);
        f_append(std::to_string(i));
        f_flush();
        expected += "V1 " + piece + std::to_string(i) + "\n";
        if (i % 7 == 0) {
            x_disp("FP%d %d", { 2, i });
            expected += "FP2 " + std::to_string(i) + "\n";
        }
        if (i % 11 == 0) {
            write_channel_line(REPORT_CHANNEL, "KL " + std::to_string(i));
            expected += "KL " + std::to_string(i) + "\n";
        }
        if (i == 1500) {
            f_init();
            f_append("CO ");
            f_append(repeat('z', 9000));
            f_flush();
            expected += "CO \n" + repeat('z', 9000) + "\n";
        }
    }
    // A line still under assembly when the report closes never reaches it.
    f_init();
    f_append("unfinished");
    close_output_file();
    f_flush();
    EXPECT_EQ(report_contents(), expected);
}
