// The coverage file: its groups written into a real report as "KL" lines, and the listed-name query.
#include "writer/fcov.h"

#include "diagnostics/catalogue.h"
#include "writer/line_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A scratch directory per test with the coverage file <dir>/run.cio and the report <dir>/out.rod.
class Coverage : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "coverage_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        reset_coverage();
    }

    void TearDown() override
    {
        close_output_file();
        reset_coverage();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // A fresh coverage state reading `contents`, and a fresh empty report.
    void use_file(const std::string &contents)
    {
        reset_coverage();
        std::ofstream((dir / "run.cio").string(), std::ios::binary) << contents;
        set_coverage_file((dir / "run.cio").string());
        open_output_file((dir / "out").string());
    }

    std::string report() const
    {
        std::ifstream in((dir / "out.rod").string(), std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // Closes the report and gives what was written to it.
    std::string finished_report()
    {
        close_output_file();
        return report();
    }

    fs::path dir;
};

TEST_F(Coverage, GroupsAreWrittenBetweenTheRecordsOfTheirAddressees)
{
    use_file("T12\n\tstmt 4 covered\nO3\n ok\n");
    x_disp("NS %s", {"Stack"});
    emit_coverage_group('O', 3);
    x_disp("NT %s", {"Push"});
    x_disp("FT");
    emit_coverage_group('T', 12);
    x_disp("TE %d", {1});
    EXPECT_EQ(finished_report(), "NS Stack\nKL ok\nNT Push\nFT\nKL stmt 4 covered\nTE 1\n");
}

TEST_F(Coverage, GroupLinesGiveKindAndKeyAsTheirLetterAndNumberSay)
{
    const struct {
        std::string group_line;
        char kind;
        std::int32_t key;
    } cases[] = {
        {"T12", 'T', 12},
        {"t 12", 'T', 12},
        {"T\t 12 trailing text", 'T', 12},
        {"T+7", 'T', 7},
        {"T-3", 'T', -3},
        {"T99999999999", 'T', 2147483647},
        {"Tx", 'T', -1},
        {"T", 'T', -1},
        {"T- 3", 'T', -1},
        {"O5", 'O', 5},
        {"o5", 'O', 5},
        {"G", 'G', 0},
        {"g17 the rest is ignored", 'G', 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.group_line);
        use_file(c.group_line + "\n listed\n");
        // Neither the other kinds nor a neighbouring key receive it.
        for (const char other : {'G', 'O', 'T'})
            if (other != c.kind)
                emit_coverage_group(other, c.key);
        emit_coverage_group(c.kind, c.key == 2147483647 ? c.key - 1 : c.key + 1);
        EXPECT_EQ(coverage_lists(c.kind, c.key, "listed"), 1);
        emit_coverage_group(c.kind, c.key);
        EXPECT_EQ(finished_report(), "KL listed\n");
    }
}

TEST_F(Coverage, TextLinesAreTheLinesAfterTheirBlankOrTab)
{
    const struct {
        std::string file;
        std::string report;
    } cases[] = {
        // Lines before the first group and lines of another form are dropped; the group goes on.
        {" orphan\nT1\n first\n\tsecond\nxyz\n\n=third\n last\n", "KL first\nKL second\nKL last\n"},
        // The text keeps its own blanks and tabs, leading and trailing, and may be empty.
        {"T1\n  two\tinner  \n \n\t\n", "KL  two\tinner  \nKL \nKL \n"},
        {"T1\r\n line\r\n", "KL line\n"},
        {"T1\n", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        use_file(c.file);
        emit_coverage_group('T', 1);
        EXPECT_EQ(finished_report(), c.report);
    }
}

TEST_F(Coverage, EachCallWritesTheNextGroupOfItsKindAndKey)
{
    use_file("O5\n first\nT5\n test\nO5\n second\nO6\n six\n");
    emit_coverage_group('O', 5);
    x_disp("NS %s", {"next"});
    emit_coverage_group('O', 5);
    emit_coverage_group('O', 5);
    emit_coverage_group('O', 6);
    emit_coverage_group('T', 5);
    emit_coverage_group('T', 5);
    EXPECT_EQ(finished_report(), "KL first\nNS next\nKL second\nKL six\nKL test\n");
}

TEST_F(Coverage, ANameIsListedWhenTheFirstGroupHoldsItAfterLeadingBlanks)
{
    use_file("T12\n  X\n\t\tTabbed\n Trailing \nT12\n Second\nO12\n Service\n");
    const struct {
        char kind;
        std::int32_t key;
        std::string name;
        int listed;
    } cases[] = {
        {'T', 12, "X", 1},
        {'T', 12, " X", 0},
        {'T', 12, "Tabbed", 1},
        {'T', 12, "Trailing ", 1},
        {'T', 12, "Trailing", 0},
        {'T', 12, "x", 0},
        // Later groups of the same kind and key are not asked.
        {'T', 12, "Second", 0},
        {'T', 13, "X", 0},
        {'O', 12, "X", 0},
        {'O', 12, "Service", 1},
        {'G', 0, "X", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + std::to_string(c.key) + " [" + c.name + "]");
        EXPECT_EQ(coverage_lists(c.kind, c.key, c.name), c.listed);
    }
    // An emitted group is still the one asked.
    emit_coverage_group('T', 12);
    EXPECT_EQ(coverage_lists('T', 12, "X"), 1);
    EXPECT_EQ(coverage_lists('T', 12, "Second"), 0);
}

TEST_F(Coverage, TheFileIsReadOnceAtTheFirstNeed)
{
    use_file("T1\n old\n");
    EXPECT_EQ(coverage_lists('T', 1, "old"), 1);
    std::ofstream((dir / "run.cio").string(), std::ios::binary) << "T1\n new\n";
    emit_coverage_group('T', 1);
    EXPECT_EQ(coverage_lists('T', 1, "new"), 0);
    EXPECT_EQ(finished_report(), "KL old\n");
}

TEST_F(Coverage, WithoutACoverageFileNothingIsWrittenOrListed)
{
    use_file("T1\n X\n");
    set_coverage_file("");
    load_coverage();
    emit_coverage_group('T', 1);
    emit_coverage_group('G', 0);
    EXPECT_EQ(coverage_lists('T', 1, "X"), 0);
    EXPECT_EQ(finished_report(), "");
}

TEST_F(Coverage, LongLinesArriveInPiecesThatAreLinesOfTheirOwn)
{
    const std::string a5118(5118, 'a');
    const std::string b100(100, 'b');
    // Pieces hold 5,119 characters: the blank and 5,118 letters; what follows starts the next piece,
    // here a blank (a text line) and then a "T" (a group).
    use_file("T1\n " + a5118 + " " + b100 + "\n " + a5118 + "T7\n seven\n " + a5118 + "\n end\n");
    emit_coverage_group('T', 1);
    emit_coverage_group('T', 7);
    EXPECT_EQ(finished_report(), "KL " + a5118 + "\nKL " + b100 + "\nKL " + a5118 + "\nKL seven\nKL " + a5118
                                     + "\nKL end\n");
}

TEST_F(Coverage, AFileThatCannotBeOpenedEndsTheRun)
{
    for (const char *unit : {"modbas", "bibli", "postpro"})
        register_messages(unit);
    set_coverage_file((dir / "missing" / "run.cio").string());
    EXPECT_EXIT(emit_coverage_group('G', 0), testing::ExitedWithCode(7),
                "^Kovrin-F-IMPOUVFIC,  Cannot open the file CIO\n");
    EXPECT_EXIT(static_cast<void>(coverage_lists('T', 1, "X")), testing::ExitedWithCode(7),
                "^Kovrin-F-IMPOUVFIC,  Cannot open the file CIO\n");
}

} // namespace
