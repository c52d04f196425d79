// The line reader: continuation joining, comment and foreign-record dropping, look-ahead and peeks.
#include "files/fiofic.h"
#include "results/report_lines.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace
{

namespace fs = std::filesystem;

using lines = std::vector<std::string>;

// A scratch directory per test with the root <dir>/run: channel 0 reads run.tdc, channel 1 run.rio,
// channel 2 run.ri2, channel 8 the name as given. Channels are process-wide, so every test leaves them
// closed.
class LineReader : public testing::Test
{
protected:
    void SetUp() override
    {
        dir = scratch.work();
        root = (dir / "run").string();
    }

    void TearDown() override
    {
        for (int channel : { TDC_CHANNEL, RIO_CHANNEL, RIO2_CHANNEL, MDT_CHANNEL })
            close_channel(channel, false);
    }

    // The file a channel reads for the root.
    std::string file_of(int channel) const
    {
        switch (channel) {
        case TDC_CHANNEL:
            return root + ".tdc";
        case RIO_CHANNEL:
            return root + ".rio";
        case RIO2_CHANNEL:
            return root + ".ri2";
        default:
            return root;
        }
    }

    void open_with(int channel, const std::string &contents)
    {
        std::ofstream(file_of(channel), std::ios::binary) << contents;
        ASSERT_EQ(open_channel(root, channel), 1);
    }

    static lines read_all(int channel)
    {
        lines all;
        std::string line = "stale";
        while (next_line(channel, line) == 1)
            all.push_back(line);
        EXPECT_EQ(line, "");
        return all;
    }

    scratch_dir scratch;
    fs::path dir;
    std::string root;
};

TEST_F(LineReader, LogicalLinesOfAFile)
{
    const std::string long_line = std::string(30000, 'x');
    const struct {
        const char *what;
        int channel;
        std::string contents;
        lines expected;
    } cases[] = {
        { "continuations join", TDC_CHANNEL, "V1 abc\n&def\n&ghi\nV2 x\n", { "V1 abcdefghi", "V2 x" } },
        { "continuation after an empty line", TDC_CHANNEL, "A\n\n&b\n", { "A", "b" } },
        // Comment lines are dropped only when read straight from the file; one that follows a line
        // comes through the look-ahead and is delivered.
        { "comments at the head", TDC_CHANNEL, "* one\n* two\nT1\n* three\nT2\n", { "T1", "* three", "T2" } },
        { "foreign records on channel 1", RIO_CHANNEL, "T1\nNT something\n&x\n", { "T1x" } },
        { "foreign records at the head", RIO_CHANNEL, "NT a\nDT b\nT1\nUS c\n", { "T1" } },
        { "foreign records on channel 2", RIO2_CHANNEL, "T1\nAC x\nT2\nTX\n", { "T1", "T2" } },
        { "codes are two exact letters", RIO_CHANNEL, "N\nnt x\nNTx\nNA\n", { "N", "nt x", "NA" } },
        { "no filter on channel 0", TDC_CHANNEL, "T1\nNT something\n&x\n", { "T1", "NT somethingx" } },
        { "no filter on channel 8", MDT_CHANNEL, "NT x\nUS y\n", { "NT x", "US y" } },
        { "empty lines inside", TDC_CHANNEL, "A\n\nB\n\n", { "A", "", "B", "" } },
        { "CR LF line ends", TDC_CHANNEL, "A\r\nB\r\n&C\r\n", { "A", "BC" } },
        { "no final newline", TDC_CHANNEL, "A\nB", { "A", "B" } },
        { "only a carriage return at the end", TDC_CHANNEL, "A\n\r", { "A" } },
        { "empty file", TDC_CHANNEL, "", {} },
        { "line of 30,000 in pieces", TDC_CHANNEL, long_line + "\nB\n",
            { std::string(24575, 'x'), std::string(5425, 'x'), "B" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open_with(c.channel, c.contents);
        EXPECT_EQ(read_all(c.channel), c.expected);
        close_channel(c.channel, false);
    }
}

// Continuations have no length bound: each physical line stays below the piece limit, the joined line
// grows as needed.
TEST_F(LineReader, JoinedLineLongerThan100000IsDeliveredWhole)
{
    std::string contents = "V1 \n";
    std::string expected = "V1 ";
    for (char c = 'a'; c < 'a' + 12; ++c) {
        contents += "&" + std::string(20000, c) + "\n";
        expected += std::string(20000, c);
    }
    contents += "V2\n";
    open_with(TDC_CHANNEL, contents);
    EXPECT_EQ(read_all(TDC_CHANNEL), (lines { expected, "V2" }));
}

TEST_F(LineReader, PeekingReadsTheRawNextLine)
{
    // After a peek the comment line at the head is delivered.
    open_with(TDC_CHANNEL, "* one\nT1\n&x\n");
    EXPECT_EQ(peek_char(TDC_CHANNEL), '*');
    EXPECT_EQ(peek_char(TDC_CHANNEL), '*');
    EXPECT_EQ(read_all(TDC_CHANNEL), (lines { "* one", "T1x" }));
    EXPECT_EQ(peek_char(TDC_CHANNEL), 0);
    close_channel(TDC_CHANNEL, false);

    // A peek is not filtered either, so a foreign record peeked at the head is delivered.
    open_with(RIO_CHANNEL, "NT x\nT1\nNT y\n");
    EXPECT_EQ(peek_char(RIO_CHANNEL), 'N');
    EXPECT_EQ(read_all(RIO_CHANNEL), (lines { "NT x", "T1" }));
}

TEST_F(LineReader, PeekOfAnEmptyLineGivesZeroAndTheLineFollows)
{
    open_with(TDC_CHANNEL, "\nT1\n");
    EXPECT_EQ(peek_char(TDC_CHANNEL), 0);
    std::string line = "stale";
    EXPECT_EQ(next_line(TDC_CHANNEL, line), 1);
    EXPECT_EQ(line, "");
    EXPECT_EQ(peek_char(TDC_CHANNEL), 'T');
    EXPECT_EQ(next_line(TDC_CHANNEL, line), 1);
    EXPECT_EQ(line, "T1");
    EXPECT_EQ(peek_char(TDC_CHANNEL), 0);
    EXPECT_EQ(next_line(TDC_CHANNEL, line), 0);
    EXPECT_EQ(line, "");
}

TEST_F(LineReader, PeekNumberReadsTheNumberAfterTheFirstCharacter)
{
    const struct {
        std::string contents;
        int expected;
    } cases[] = {
        { "T12 name\n", 12 },
        { "TX\n", -1 },
        { "T\n", -1 },
        { "\n", -1 },
        { "V7 1 RA=T\n", 7 },
        { "B0\n", 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contents);
        open_with(TDC_CHANNEL, c.contents);
        EXPECT_EQ(peek_number(TDC_CHANNEL), -1) << "peek_number does not read";
        peek_char(TDC_CHANNEL);
        EXPECT_EQ(peek_number(TDC_CHANNEL), c.expected);
        close_channel(TDC_CHANNEL, false);
    }

    // The line left in the look-ahead by next_line is peeked at without reading.
    open_with(TDC_CHANNEL, "T1\nT34 next\n");
    std::string line;
    ASSERT_EQ(next_line(TDC_CHANNEL, line), 1);
    EXPECT_EQ(peek_number(TDC_CHANNEL), 34);
}

TEST_F(LineReader, OpeningAnOpenChannelDiscardsTheLookAhead)
{
    open_with(TDC_CHANNEL, "A\nB\nC\n");
    EXPECT_EQ(peek_char(TDC_CHANNEL), 'A');
    EXPECT_EQ(open_channel(root, TDC_CHANNEL), 0);
    EXPECT_EQ(read_all(TDC_CHANNEL), (lines { "B", "C" }));
}

TEST_F(LineReader, MissingResultsFileReadsAsEmpty)
{
    for (int channel : { RIO_CHANNEL, RIO2_CHANNEL }) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(open_channel(root, channel), 0);
        EXPECT_EQ(channel_file_name(channel), file_of(channel));
        EXPECT_EQ(peek_char(channel), 0);
        EXPECT_EQ(peek_number(channel), -1);
        EXPECT_EQ(read_all(channel), lines {});
        write_channel_line(channel, "nowhere");
        close_channel(channel, false);
    }
}

TEST_F(LineReader, MissingDescriptionFileIsFatal)
{
    EXPECT_EXIT(open_channel(root, TDC_CHANNEL), testing::ExitedWithCode(7), "-F-IMPOUVFIC,.*run\\.tdc");
    EXPECT_EXIT(open_channel(root + ".mdt", MDT_CHANNEL), testing::ExitedWithCode(7), "-F-IMPOUVFIC,.*run\\.mdt");
}

TEST_F(LineReader, ClosingKeepsOrRemovesTheFile)
{
    for (bool remove : { false, true }) {
        SCOPED_TRACE(remove);
        open_with(TDC_CHANNEL, "A\nB\n");
        EXPECT_EQ(peek_char(TDC_CHANNEL), 'A');
        close_channel(TDC_CHANNEL, remove);
        EXPECT_EQ(peek_char(TDC_CHANNEL), 0);
        EXPECT_EQ(read_all(TDC_CHANNEL), lines {});
        EXPECT_EQ(fs::exists(file_of(TDC_CHANNEL)), !remove);
        // A closed channel can be opened again and reads from the start.
        if (!remove) {
            ASSERT_EQ(open_channel(root, TDC_CHANNEL), 1);
            EXPECT_EQ(read_all(TDC_CHANNEL), (lines { "A", "B" }));
            close_channel(TDC_CHANNEL, false);
        }
    }
}

} // namespace
