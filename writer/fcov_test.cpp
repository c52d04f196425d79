// The coverage file: its groups written into a real report as "KL" lines, and the listed-name query.
#include "writer/fcov.h"

#include "diagnostics/catalogue.h"
#include "writer/line_writer.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// A scratch directory per test with the coverage file <dir>/run.cio and the report <dir>/out.rod.
class Coverage : public testing::Test
{
protected:
    void SetUp() override
    {
        scratch = std::make_unique<scratch_dir>();
        dir = scratch->work();
        reset_coverage();
    }

    void TearDown() override
    {
        close_output_file();
        reset_coverage();
        scratch.reset();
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

    std::unique_ptr<scratch_dir> scratch;
    fs::path dir;
};

TEST_F(Coverage, GroupsAreWrittenBetweenTheRecordsOfTheirAddressees)
{
    use_file("T12\n\tstmt 4 covered\nO3\n ok\n");
    x_disp("NS %s", { "Stack" });
    emit_coverage_group('O', 3);
    x_disp("NT %s", { "Push" });
    x_disp("FT");
    emit_coverage_group('T', 12);
    x_disp("TE %d", { 1 });
    EXPECT_EQ(finished_report(), "NS Stack\nKL ok\nNT Push\nFT\nKL stmt 4 covered\nTE 1\n");
}

TEST_F(Coverage, GroupLinesGiveKindAndKeyAsTheirLetterAndNumberSay)
{
    const struct {
        std::string group_line;
        char kind;
        std::int32_t key;
    } cases[] = {
        { "T12", 'T', 12 },
        { "t 12", 'T', 12 },
        { "T\t 12 trailing text", 'T', 12 },
        { "T+7", 'T', 7 },
        { "T-3", 'T', -3 },
        { "T99999999999", 'T', 2147483647 },
        { "Tx", 'T', -1 },
        { "T", 'T', -1 },
        { "T- 3", 'T', -1 },
        { "O5", 'O', 5 },
        { "o5", 'O', 5 },
        { "G", 'G', 0 },
        { "g17 the rest is ignored", 'G', 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.group_line);
        use_file(c.group_line + "\n listed\n");
        // Neither the other kinds nor a neighbouring key receive it.
        for (const char other : { 'G', 'O', 'T' })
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
        { " orphan\nT1\n first\n\tsecond\nxyz\n\n=third\n last\n", "KL first\nKL second\nKL last\n" },
        // The text keeps its own blanks and tabs, leading and trailing, and may be empty.
        { "T1\n  two\tinner  \n \n\t\n", "KL  two\tinner  \nKL \nKL \n" },
        { "T1\r\n line\r\n", "KL line\n" },
        { "T1\n", "" },
        { "", "" },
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
    x_disp("NS %s", { "next" });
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
        { 'T', 12, "X", 1 },
        { 'T', 12, " X", 0 },
        { 'T', 12, "Tabbed", 1 },
        { 'T', 12, "Trailing ", 1 },
        { 'T', 12, "Trailing", 0 },
        { 'T', 12, "x", 0 },
        // Later groups of the same kind and key are not asked.
        { 'T', 12, "Second", 0 },
        { 'T', 13, "X", 0 },
        { 'O', 12, "X", 0 },
        { 'O', 12, "Service", 1 },
        { 'G', 0, "X", 0 },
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

TEST_F(Coverage, LinesOfAnyLengthAreReadWhole)
{
    const std::string a20000(20000, 'a');
    // Letters that would start a group or a text line if the line were cut after 5,119 characters.
    const std::string hidden = std::string(5118, 'b') + "T7" + std::string(5117, 'c') + " hidden";
    use_file("T1\n " + a20000 + "\n " + hidden + "\nx" + hidden + "\nT7 " + std::string(20000, ' ') + "\n seven\n");
    EXPECT_EQ(coverage_lists('T', 1, a20000), 1);
    EXPECT_EQ(coverage_lists('T', 1, hidden), 1);
    EXPECT_EQ(coverage_lists('T', 1, "hidden"), 0);
    EXPECT_EQ(coverage_lists('T', 7, "hidden"), 0);
    emit_coverage_group('T', 1);
    x_disp("FT");
    emit_coverage_group('T', 7);
    EXPECT_EQ(finished_report(), "KL " + a20000 + "\nKL " + hidden + "\nFT\nKL seven\n");
}

// Each case is a coverage file (none: the run names no file) and calls in order: an emission (no name)
// writes a line "<kind><key>:" into the report before it, a query gives whether the name is listed.
TEST_F(Coverage, EdgeCasesOfEmissionAndListing)
{
    struct call {
        char kind;
        std::int32_t key;
        const char *name = nullptr;
        int listed = 0;
    };
    const struct {
        const char *what;
        const char *file; // null: no coverage file named
        std::vector<call> calls;
        std::string report;
    } cases[] = {
        { "T12 and O3 groups go to test 12 and service 3", "T12\n\tstmt 4 covered\nO3\n ok\n",
            { { 'O', 3 }, { 'T', 12 } }, "O3:\nKL ok\nT12:\nKL stmt 4 covered\n" },
        { "t 12 starts the same group as T12; Tx a group of key -1 that no test receives",
            "t 12\n lower\nTx\n no number\n",
            { { 'T', 12, "lower", 1 }, { 'T', 12 }, { 'T', 0 }, { 'T', 1 }, { 'T', -1 } },
            "T12:\nKL lower\nT0:\nT1:\nT-1:\nKL no number\n" },
        { "two O5 groups: one per opening of a service numbered 5", "O5\n first\nO5\n second\n",
            { { 'O', 5 }, { 'O', 5 }, { 'O', 5 } }, "O5:\nKL first\nO5:\nKL second\nO5:\n" },
        { "a second G group is never written: the header asks for G once", "G\n run\nG\n never\n", { { 'G', 0 } },
            "G0:\nKL run\n" },
        { "X is listed when the first T12 group holds \"  X\"", "T12\n   X\n", { { 'T', 12, "X", 1 } }, "" },
        { "X is not listed when the first T12 group holds \"X \"", "T12\n X \n", { { 'T', 12, "X", 0 } }, "" },
        { "X is not listed when only a second T12 group lists it", "T12\n Y\nT12\n X\n", { { 'T', 12, "X", 0 } }, "" },
        { "without a coverage file no KL record and nothing listed", nullptr,
            { { 'G', 0 }, { 'O', 3 }, { 'T', 12 }, { 'T', 12, "X", 0 }, { 'T', 12, "", 0 } }, "G0:\nO3:\nT12:\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        use_file(c.file == nullptr ? "" : c.file);
        if (c.file == nullptr)
            set_coverage_file("");
        for (const call &each : c.calls) {
            if (each.name == nullptr) {
                x_disp("%s%d:", { std::string(1, each.kind), each.key });
                emit_coverage_group(each.kind, each.key);
            } else {
                EXPECT_EQ(coverage_lists(each.kind, each.key, each.name), each.listed) << each.name;
            }
        }
        EXPECT_EQ(finished_report(), c.report);
    }
}

// The index by kind and key keeps the order of the file: groups of one kind and key are emitted in file
// order however the calls of other kinds and keys interleave, and the first group is the one asked even
// after it was emitted. Checked against a plain walk of the file's groups.
TEST_F(Coverage, IndexedLookupAgreesWithAWalkOfTheGroups)
{
    struct group_model {
        char kind;
        std::int32_t key;
        std::string text;
        bool emitted = false;
    };
    std::vector<group_model> model;
    std::string file;
    const char kinds[] = { 'G', 'O', 'T' };
    for (int i = 0; i < 60; ++i) {
        const char kind = kinds[i % 3];
        const std::int32_t key = kind == 'G' ? 0 : (i * 7) % 5 - 1;
        const std::string text = "line" + std::to_string(i);
        model.push_back({ kind, key, text });
        file += (kind == 'G' ? std::string("g") : std::string(1, kind) + std::to_string(key)) + "\n\t" + text + "\n";
    }
    use_file(file);
    std::string expected;
    for (int i = 0; i < 90; ++i) {
        const char kind = kinds[(i * 5) % 3];
        const std::int32_t key = kind == 'G' ? 0 : (i * 3) % 6 - 1;
        x_disp("%d", { i });
        expected += std::to_string(i) + "\n";
        emit_coverage_group(kind, key);
        const group_model *first = nullptr;
        for (group_model &g : model)
            if (g.kind == kind && g.key == key) {
                if (first == nullptr)
                    first = &g;
                if (!g.emitted) {
                    g.emitted = true;
                    expected += "KL " + g.text + "\n";
                    break;
                }
            }
        for (const std::string name : { "line0", "line1", "line2", "line9", "line30" })
            EXPECT_EQ(coverage_lists(kind, key, name), first != nullptr && first->text == name ? 1 : 0)
                << kind << key << " " << name;
    }
    EXPECT_EQ(finished_report(), expected);
}

// Whatever the size of the first group, a name is listed exactly when one of its lines holds it after
// leading blanks and tabs; names of the next group of the same key stay unlisted.
TEST_F(Coverage, GroupsOfAnySizeListTheirNamesAlike)
{
    for (const int size : { 1, 32, 33, 200 }) {
        SCOPED_TRACE(size);
        std::string file = "T4\n";
        for (int i = 0; i < size; ++i)
            file += std::string(i % 3 == 0 ? "\t" : " ") + std::string(size_t(i % 4), i % 2 == 0 ? ' ' : '\t') + "name"
                + std::to_string(i) + (i % 5 == 4 ? " " : "") + "\n";
        file += "T4\n later\n";
        use_file(file);
        for (int i = 0; i < size; ++i) {
            const std::string name = "name" + std::to_string(i);
            const bool trailing = i % 5 == 4;
            EXPECT_EQ(coverage_lists('T', 4, name), trailing ? 0 : 1) << name;
            EXPECT_EQ(coverage_lists('T', 4, name + " "), trailing ? 1 : 0) << name;
            EXPECT_EQ(coverage_lists('T', 4, " " + name), 0) << name;
        }
        EXPECT_EQ(coverage_lists('T', 4, "name" + std::to_string(size)), 0);
        EXPECT_EQ(coverage_lists('T', 4, "later"), 0);
        EXPECT_EQ(coverage_lists('T', 4, ""), 0);
        finished_report();
    }
}

TEST_F(Coverage, AFileThatCannotBeOpenedEndsTheRun)
{
    register_catalogue();
    set_coverage_file((dir / "missing" / "run.cio").string());
    EXPECT_EXIT(
        emit_coverage_group('G', 0), testing::ExitedWithCode(7), "^Kovrin-F-IMPOUVFIC,  Cannot open the file CIO\n");
    EXPECT_EXIT(static_cast<void>(coverage_lists('T', 1, "X")), testing::ExitedWithCode(7),
        "^Kovrin-F-IMPOUVFIC,  Cannot open the file CIO\n");
    // A directory opens but cannot be read: no coverage file either.
    set_coverage_file(dir.string());
    EXPECT_EXIT(static_cast<void>(coverage_lists('T', 1, "X")), testing::ExitedWithCode(7),
        "^Kovrin-F-IMPOUVFIC,  Cannot open the file CIO\n");
}

} // namespace
