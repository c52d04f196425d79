// The header readers: TDC header lines into the header node, the header state and the tables; the MDT
// file's stubs and parameters; the RIO and RIO2 headers with their dates, comments and key checks.
#include "results/report_header.h"

#include "diagnostics/i18nerrgest.h"
#include "files/fiofic.h"
#include "results/report_driver.h"
#include "results/report_mdt.h"
#include "results/report_run_state.h"
#include "results/report_tables.h"
#include "results/report_test_support.h"
#include "types/ddt.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"
#include "support/text_lines.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Expected consoles are compared as whole strings, so the two blanks behind the comma and the
// final line break are part of each expectation.
std::string warning(const std::string &code, const std::string &text)
{
    return "Kovrin-W-" + code + ",  " + text + "\n";
}
// The message names the TDC whatever file the line came from, so the RIO and MDT tests below use
// this helper as well.
std::string syntax_warning(const std::string &line)
{
    return warning("STXERRTDC", "Syntax error in the file .TDC " + line);
}
std::string syntax_error(const std::string &line)
{
    return "Kovrin-E-STXERRTDC,  Syntax error in the file .TDC " + line + "\n";
}
std::string include_warning(const std::string &line)
{
    return warning("STXERRRIO", "Syntax error in the file .RIO or .TDC " + line);
}
std::string language_warning(const std::string &word) { return warning("LANGINCON", "Unknown language " + word); }
const std::string workspace_warning = warning("NOTSUPPORTED", "Command workspace isn't supported yet");
const std::string stub_outside = syntax_warning("stub not in mdt or rio");
const std::string rio_mismatch = "Kovrin-I-RIOMATCH,  TDC and RIO file signatures do not match\n";

// A symbol's text, "(null)" for no symbol, so that a test tells an unset field from an empty text.
std::string text_of(symbol s) { return s == nullptr ? "(null)" : symbol_text(s); }

std::string position_text(ptu_position p) { return std::to_string(p.first) + "," + std::to_string(p.second); }

// The texts of a results list: "C:text" for a comment, "Q:text" for a requirement.
std::string notes_of(const node_list<rio_node> &list)
{
    std::string text;
    for (const rio_node *note = list.first; note != nullptr; note = note->next) {
        text += text.empty() ? "" : "|";
        // A nature that is neither of the two shows as "?:", so a note filed under a wrong kind
        // fails the comparison instead of passing for a comment.
        text += (note->nature == N_RIO_COMMENT              ? "C:"
                        : note->nature == N_RIO_REQUIREMENT ? "Q:"
                                                            : "?:")
            + text_of(note->text);
    }
    return text;
}

// The header's services as "number name (info) @position {TDC notes}", separated by "|".
std::string services_of(const report_node *header)
{
    std::string text;
    for (const report_node *service = header->header.services.first; service != nullptr; service = service->next) {
        text += text.empty() ? "" : "|";
        text += std::to_string(service->service.number) + " " + text_of(service->name) + " ("
            + text_of(service->service.info) + ") @" + position_text(service->service.ptu_position) + " {"
            + notes_of(service->results[0]) + "}";
        // Added for a wrong link alone, so each comparison of services also checks the parent
        // without mentioning it.
        if (service->parent != header)
            text += " (parent?)";
    }
    return text;
}

std::string includes_text()
{
    std::string text;
    // Slots are told apart by null, not by emptiness: an entry stored with an empty text still
    // shows, as "3=;", and a table without entries gives " highest -1".
    for (std::int32_t n = 0; n < INCLUDE_TABLE_SIZE; ++n)
        if (include_entry(n) != nullptr)
            text += std::to_string(n) + "=" + text_of(include_entry(n)) + ";";
    return text + " highest " + std::to_string(include_highest_number());
}

std::string inserts_text()
{
    std::string text;
    for (std::int32_t i = 0; i < insert_entry_count(); ++i) {
        const insert_entry *entry = insert_entry_at(i);
        text += "[" + text_of(entry->texts[0]) + "|" + text_of(entry->texts[1]) + "|" + text_of(entry->texts[2]) + "]";
    }
    return text;
}

// The stub table as "number:name @position (parameter number:type:name, ...)" per stub.
std::string stubs_text()
{
    std::string text = "first " + std::to_string(first_stub_number()) + ":";
    for (std::int32_t i = 0; i < stub_count(); ++i) {
        const report_node *stub = stub_at(i);
        text += " " + text_of(stub->name) + " @" + position_text(stub->stub.ptu_position) + " (";
        for (const report_node *p = stub->stub.parameters.first; p != nullptr; p = p->next)
            text += std::to_string(p->varline.number) + ":" + std::to_string(p->varline.type_index) + ":"
                + text_of(p->name) + (p->next != nullptr ? "," : "");
        text += ")";
        // Neighbours in the table must also be linked through next. The last stub has no neighbour
        // to compare with, so its null link needs a check of its own.
        if (i + 1 < stub_count() && stub->next != stub_at(i + 1))
            text += " (unchained)";
    }
    return text;
}

std::string lines_of(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// Channels, tables, cursors, numbering and the header state are process-wide: every test starts from
// the run's starting state and leaves it behind, with the nodes it built released.
class ReportHeader : public testing::Test
{
protected:
    // Death tests print straight to standard error, outside console_of.
    static void SetUpTestSuite() { register_catalogue(); }

    void SetUp() override
    {
        dir = scratch.work();
        // The root carries no suffix; open_channel finds the file by the channel, such as run.tdc
        // or run.ri2, which is why open_file must be given the matching suffix.
        root = (dir / "run").string();
        reset_all();
    }

    void TearDown() override
    {
        // Releasing comes first, because the stub table and cursors.header are the way to the
        // nodes and reset_all puts both back to their starting state.
        release_built_nodes();
        reset_all();
    }

    static void reset_all()
    {
        for (int channel : { TDC_CHANNEL, RIO_CHANNEL, RIO2_CHANNEL, MDT_CHANNEL })
            close_channel(channel, false);
        reset_report_tables();
        reset_line_numbering();
        reset_header_state();
        reset_driver_state();
    }

    static void release_built_nodes()
    {
        // Stubs hang on the stub table and not on the header, so they need a release of their own.
        for (std::int32_t i = 0; i < stub_count(); ++i)
            release_stub(stub_at(i));
        if (report_node *header = cursors.header) {
            for (report_node *service = header->header.services.first; service != nullptr;) {
                // The successor is read before the service is gone, and the link is cut so that
                // each service is released on its own.
                report_node *following = service->next;
                service->next = nullptr;
                release_report_tree(service);
                service = following;
            }
            release_report_tree(header);
        }
    }

    // Starts a fresh run state for the next case of a table (the files of the last one are replaced).
    void next_case()
    {
        release_built_nodes();
        reset_all();
    }

    std::string path(const std::string &name) const { return (dir / name).string(); }

    void write(const std::string &name, const std::string &contents) const { scratch.write(name, contents); }

    void open_file(int channel, const std::string &suffix, const std::string &contents)
    {
        close_channel(channel, false);
        write("run" + suffix, contents);
        ASSERT_EQ(open_channel(root, channel), 1);
    }

    // Reads the TDC header of `tdc` and returns the console.
    std::string read_tdc(const std::string &tdc, symbol options = nullptr)
    {
        // Opened outside console_of, so the returned console holds the messages of the header
        // reading alone.
        open_file(TDC_CHANNEL, ".tdc", tdc);
        return console_of([&] { read_tdc_header(options); });
    }

    // Reads the header of `contents` on channel 1 (RIO) or 2 (RIO2) and returns the console.
    std::string read_results(int channel, const std::string &contents)
    {
        open_file(channel, channel == RIO_CHANNEL ? ".rio" : ".ri2", contents);
        return console_of([&] { read_results_header(channel); });
    }

    static void release_notes(node_list<rio_node> &list)
    {
        for (rio_node *note = list.first; note != nullptr;) {
            rio_node *following = note->next;
            destroy_rio_node(note);
            note = following;
        }
        // Until it is emptied the list still points at the destroyed notes, and the next case
        // appends to it.
        list = {};
    }

    // Takes the line from the channel. Tests use it to show where reading stopped, and "(end)"
    // tells an exhausted file from an empty line.
    static std::string next_line_of(int channel)
    {
        std::string line;
        return next_line(channel, line) != 0 ? line : "(end)";
    }

    scratch_dir scratch;
    fs::path dir;
    std::string root;
};

// What one TDC header line (or a few) gives: the part of the state it fills, read back as a text, and
// the exact console. The header is read from a file of those lines followed by a test.
struct header_case {
    std::vector<std::string> lines;
    // Called after the reading, not before: cursors.header is a new node in each case, so the
    // table cannot hold values or pointers to fields.
    std::string (*field)();
    std::string expected;
    std::string console = {};
};

const report_node *header() { return cursors.header; }
const header_part &fields() { return cursors.header->header; }

TEST_F(ReportHeader, HeaderLinesFillTheHeaderNodeFromTheirFixedPositions)
{
    // In "E1  two  blanks " the value starts at position 4, the second blank, so it keeps that
    // blank and the one at the end. "E1" gives an empty text because the field is assigned; "E30"
    // gives null because nothing is assigned.
    const header_case cases[] = {
        { { "C0 quelt -tdc stack.ptu" }, [] { return text_of(fields().command_line); }, "quelt -tdc stack.ptu" },
        { { "H0 2026-12-18 10:00:00" }, [] { return text_of(fields().prepro_date); }, "2026-12-18 10:00:00" },
        { { "E0 Stack package" }, [] { return text_of(header()->name); }, "Stack package" },
        { { "E1 host" }, [] { return text_of(fields().machine_name); }, "host" },
        { { "E1  two  blanks " }, [] { return text_of(fields().machine_name); }, " two  blanks " },
        { { "E1" }, [] { return text_of(fields().machine_name); }, "" },
        { { "E2 6.1" }, [] { return text_of(fields().machine_version); }, "6.1" },
        { { "E3 unit" }, [] { return text_of(fields().service_type); }, "unit" },
        { { "E4 stack.adb" }, [] { return text_of(fields().source_name); }, "stack.adb" },
        { { "E5 1.4" }, [] { return text_of(fields().source_version); }, "1.4" },
        { { "E6 stack_test" }, [] { return text_of(fields().test_name); }, "stack_test" },
        { { "E7 native" }, [] { return text_of(fields().target); }, "native" },
        { { "E8 8.0.1" }, [] { return text_of(fields().prepro_version); }, "8.0.1" },
        { { "E10 1.2" }, [] { return text_of(fields().test_version); }, "1.2" },
        { { "E10" }, [] { return text_of(fields().test_version); }, "" },
        { { "E20 base" }, [] { return text_of(fields().sgdb); }, "base" },
        { { "E30 work.dat" }, [] { return text_of(fields().data_file); }, "work.dat", workspace_warning },
        { { "E30 " }, [] { return text_of(fields().data_file); }, "(null)" },
        { { "E30" }, [] { return text_of(fields().data_file); }, "(null)" },
        { { "E97 K3F29A" },
            [] { return text_of(header_keys.tdc_control_key) + "/" + text_of(header_keys.expected_results_key); },
            "K3F29A/K3F29A" },
        { { "E97" }, [] { return text_of(header_keys.tdc_control_key); }, "" },
        // Nothing else in the header state is set by the other lines.
        { { "E1 host", "E0 title" },
            [] {
                return text_of(header_keys.tdc_control_key) + text_of(header_keys.ddt_file_name)
                    + text_of(header_keys.mdt_file_name);
            },
            "(null)(null)(null)" },
    };
    for (const header_case &c : cases) {
        SCOPED_TRACE(c.lines.front());
        next_case();
        EXPECT_EQ(read_tdc(lines_of(c.lines) + "T1 t\n"), c.console);
        EXPECT_EQ(c.field(), c.expected);
    }
}

TEST_F(ReportHeader, OnlyTheEightLanguagesPassAsTheyAreWritten)
{
    // The word is compared in exact case up to its first blank, so "E9 ADA 95" passes while "Ada"
    // and "ADA95" do not. With two blanks after the code the word is empty, and it is reported
    // like other unknown ones.
    const struct {
        std::string line;
        std::string language;
        bool known;
    } cases[] = {
        { "E9 ADA 95", "ADA", true },
        { "E9 PASCAL", "PASCAL", true },
        { "E9 PLM", "PLM", true },
        { "E9 C", "C", true },
        { "E9 ASM", "ASM", true },
        { "E9 KESTO", "KESTO", true },
        { "E9 C++", "C++", true },
        { "E9 MODULA2", "MODULA2", true },
        { "E9 Ada", "Ada", false },
        { "E9 ADA95", "ADA95", false },
        { "E9 CC", "CC", false },
        { "E9  ADA", "", false },
        { "E9", "", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        next_case();
        EXPECT_EQ(read_tdc(c.line + "\n"), c.known ? "" : language_warning(c.language));
        // An unknown language is stored all the same; the warning does not replace it by a
        // default.
        EXPECT_EQ(text_of(fields().language), c.language);
    }
}

TEST_F(ReportHeader, TheHeaderIsMadeFirstAndReadingStopsBeforeTheFirstTest)
{
    const symbol options = intern("stack out -RA=TEST");
    // Left over from an earlier state: the header reader starts the position table afresh.
    ASSERT_TRUE(set_position_entry(2, { 5, 5 }));
    EXPECT_EQ(read_tdc("* compiled test description\nE0 title\nC1 note\nT12 Push\nB13\n", options), "");
    ASSERT_NE(header(), nullptr);
    EXPECT_EQ(header()->kind, N_HEADER);
    EXPECT_EQ(fields().postpro_options, options);
    // No header line touches this flag: it is 1 from the creation of the node.
    EXPECT_EQ(fields().all_correct, 1);
    for (report_node *owner : cursors.comment_owners)
        EXPECT_EQ(owner, header());
    EXPECT_EQ(position_text(position_entry(2)), "-1,-1");
    EXPECT_EQ(notes_of(header()->results[0]), "C:note");
    EXPECT_EQ(run_state.next_tdc_test_number, 12);
    EXPECT_EQ(next_line_of(TDC_CHANNEL), "T12 Push");
}

TEST_F(ReportHeader, NextTestNumberWithoutTestAndWithoutHeaderLines)
{
    // The number -1 arises in two ways: the file ended, or its test line has no number. The next
    // line tells them apart, "(end)" against "T".
    const struct {
        std::string tdc;
        std::int32_t next_test;
        std::string next_line;
    } cases[] = {
        { "E0 title\nE1 host\n", -1, "(end)" },
        { "", -1, "(end)" },
        { "T3 first\n", 3, "T3 first" },
        { "E0 title\nT\n", -1, "T" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tdc);
        next_case();
        EXPECT_EQ(read_tdc(c.tdc), "");
        // Also without any header line there is a header for the comments and the report.
        ASSERT_NE(header(), nullptr);
        EXPECT_EQ(cursors.comment_owners[1], header());
        EXPECT_EQ(run_state.next_tdc_test_number, c.next_test);
        EXPECT_EQ(next_line_of(TDC_CHANNEL), c.next_line);
    }
}

TEST_F(ReportHeader, ServicesCommentsAndRequirementsOfTheHeader)
{
    // The order of the lines decides where things go. The notes ahead of "O1" stay with the
    // header, each "E17" pair is picked up by the "O" line behind it, "X4" is kept as a comment,
    // and "S8" replaces the info that "S7" gave to Queue.
    EXPECT_EQ(read_tdc("C1 about the run\nQ2 REQ_RUN\nE17 1 12\nO1 Stack\nS2 Stack operations\nC3 svc comment\n"
                       "X4 separator text\nQ5 REQ_STACK\nE17 2 40\nO6 Queue\nS7 first\nS8 second\nC9 q\nT10 t\n"),
        "");
    EXPECT_EQ(notes_of(header()->results[0]), "C:about the run|Q:REQ_RUN");
    EXPECT_EQ(services_of(header()),
        "1 Stack (Stack operations) @1,12 {C:svc comment|C:separator text|Q:REQ_STACK}|"
        "6 Queue (second) @2,40 {C:q}");
    EXPECT_EQ(cursors.current_service, header()->header.services.last);
    EXPECT_EQ(cursors.comment_owners[0], cursors.current_service);
    // The RIO and RIO2 comment owners follow only when their own header says so.
    EXPECT_EQ(cursors.comment_owners[1], header());
    EXPECT_EQ(cursors.comment_owners[2], header());
}

TEST_F(ReportHeader, AServiceOutOfSequenceIsStillMadeWithAnEmptyName)
{
    // The line "O3" repeats the number 3 of the "S" line, which the classifier reports. It still
    // delivers the number, but no rest, so the name is the empty text, seen as two blanks, while
    // the info was never assigned and is null.
    EXPECT_EQ(read_tdc("O2 svc\nS3 info\nO3 other\n"), syntax_warning("O3 other"));
    EXPECT_EQ(services_of(header()), "2 svc (info) @-1,-1 {}|3  ((null)) @-1,-1 {}");
}

TEST_F(ReportHeader, InfoBeforeAnyServiceIsReportedAndDropped)
{
    // The info is not held back for the service that follows: svc keeps a null info.
    EXPECT_EQ(read_tdc("S1 orphan info\nO2 svc\n"), syntax_warning("S1 orphan info"));
    EXPECT_EQ(services_of(header()), "2 svc ((null)) @-1,-1 {}");
}

TEST_F(ReportHeader, KindsWithoutPlaceInTheHeaderAreReportedAndIgnored)
{
    // Where a line is reported more than once, the last message is the header reader's own and the
    // ones before it come from the classifier. For "M1 Push" that makes three messages, for "M0"
    // two.
    const struct {
        std::string line;
        std::string console;
    } cases[] = {
        { "E00", syntax_warning("E00") },
        // The classifier reports the stub and its number, which no stub count can match in the TDC.
        { "M1 Push", stub_outside + syntax_warning("M1 Push") + syntax_warning("M1 Push") },
        { "M0", stub_outside + syntax_warning("M0") },
        { "L1 p", syntax_warning("L1 p") },
        { "V1 3 0_NAME p", syntax_warning("V1 3 0_NAME p") },
        { "N1 0", syntax_warning("N1 0") },
        { "A1 x", syntax_warning("A1 x") },
        { "P1 p", syntax_warning("P1 p") },
        { "U1 env", syntax_warning("U1 env") },
        { "W1 exception", syntax_warning("W1 exception") },
        { "D1 3 name", syntax_warning("D1 3 name") },
        { "K1 k", syntax_warning("K1 k") },
        { "G1 base", syntax_warning("G1 base") },
        { "J1", syntax_warning("J1") },
        // Ignored without a word.
        { "F1 family", "" },
        { "B1 element", "" },
        { "* comment seen through the look-ahead", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        next_case();
        // The counter belongs to the whole process, so the case compares its growth with the
        // number of warnings printed.
        const int warnings = warning_count();
        EXPECT_EQ(read_tdc("E0 title\n" + c.line + "\n"), c.console);
        EXPECT_EQ(warning_count() - warnings, lines_with_prefix(c.console, "Kovrin-W-"));
        EXPECT_EQ(text_of(header()->name), "title");
        EXPECT_EQ(services_of(header()), "");
        EXPECT_EQ(notes_of(header()->results[0]), "");
    }
}

TEST_F(ReportHeader, PositionLinesFillEntriesTwoToSeven)
{
    EXPECT_EQ(read_tdc("E12 1 2\nE13 3 4\nE14  5   6 \nE15 7 8\nE16 9 10\nE17 1AH 12\n"), "");
    // Entries 0 and 1 have no header line and stay at -1,-1, and "1AH" is hexadecimal: 1 * 16 + 10
    // = 26. The loop runs over the whole table, so this list needs one text for each slot.
    const char *expected[] = { "-1,-1", "-1,-1", "1,2", "3,4", "5,6", "7,8", "9,10", "26,12" };
    for (std::int32_t i = 0; i < POSITION_TABLE_SIZE; ++i)
        EXPECT_EQ(position_text(position_entry(i)), expected[i]) << "entry " << i;
}

TEST_F(ReportHeader, IncludeLines)
{
    // The number ends at the first blank behind the code's own: "12abc" reads as 12 and "x" as 0,
    // and in "E11  5 file" the number is empty, so 0, with "5 file" as the file. The table ends at
    // 999; a number outside it is refused and leaves the highest number at -1.
    const struct {
        std::string line;
        std::string table;
        std::string console = {};
    } cases[] = {
        { "E11 7 lib/data.ptu", "7=lib/data.ptu; highest 7" },
        { "E11 7 two words ", "7=two words ; highest 7" },
        { "E11 12abc f", "12=f; highest 12" },
        { "E11 x file", "0=file; highest 0" },
        { "E11  5 file", "0=5 file; highest 0" },
        { "E11 3", "3=; highest 3", include_warning("E11 3") },
        { "E11", "0=; highest 0", include_warning("E11") },
        { "E11 999 last", "999=last; highest 999" },
        { "E11 1000 f", " highest -1", warning("DEBORDCASE", " set_include_entry") },
        { "E11 -1 f", " highest -1", warning("DEBORDCASE", " set_include_entry") },
        { "E11 99999999999999999999 f", " highest -1", warning("DEBORDCASE", " set_include_entry") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        next_case();
        EXPECT_EQ(read_tdc(c.line + "\n"), c.console);
        EXPECT_EQ(includes_text(), c.table);
    }
    // The highest number only grows; a later entry for a number replaces the text.
    next_case();
    EXPECT_EQ(read_tdc("E11 9 a\nE11 2 b\nE11 9 c\n"), "");
    EXPECT_EQ(includes_text(), "2=b;9=c; highest 9");
}

TEST_F(ReportHeader, InsertLines)
{
    // The entry takes the first word, the third and the rest. In "I1 a b c d" the fourth word has
    // no blank behind it, so the line is an error with an empty rest; in "I1 a b" the second word
    // is the last, and the third stays empty.
    const struct {
        std::string line;
        std::string table;
        std::string console = {};
    } cases[] = {
        { "I1 w1 w2 w3 w4 the rest", "[w1|w3|the rest]" },
        { "I1  a   b c  d   rest with  blanks  ", "[a|c|rest with  blanks]" },
        { "I1 a b c d", "[a|c|]", syntax_error("I1 a b c d") },
        { "I1 a b", "[a||]", syntax_error("I1 a b") },
        // The classifier already misses the rest; the entry is still made, of empty texts.
        { "I1", "[||]", syntax_error("I1") + syntax_error("I1") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        next_case();
        EXPECT_EQ(read_tdc(c.line + "\n"), c.console);
        EXPECT_EQ(inserts_text(), c.table);
    }
}

TEST_F(ReportHeader, TablesRefuseEntriesBeyondTheirSize)
{
    std::string tdc;
    // Two lines more than the table holds: the first 1000 are stored, and the last two are each
    // refused with a warning and without disturbing the stored ones.
    for (int i = 1; i <= INSERT_TABLE_SIZE + 2; ++i)
        tdc += "I" + std::to_string(i) + " a" + std::to_string(i) + " b c d e\n";
    const std::string refused = warning("DEBORDCASE", " add_insert_entry");
    EXPECT_EQ(read_tdc(tdc), refused + refused);
    ASSERT_EQ(insert_entry_count(), INSERT_TABLE_SIZE);
    EXPECT_EQ(text_of(insert_entry_at(INSERT_TABLE_SIZE - 1)->texts[0]), "a1000");
}

TEST_F(ReportHeader, APositionLineWithoutItsSecondNumberEndsTheRun)
{
    // The missing number is an empty text, which is no number.
    open_file(TDC_CHANNEL, ".tdc", "E12 5\n");
    // The header is read in the child process of the death test, so the exit and the state changes
    // stay there. The missing blank is an error that lets reading go on; the empty second number
    // then ends the run with status 9 and shows as the two blanks in the second message.
    EXPECT_EXIT(read_tdc_header(nullptr), testing::ExitedWithCode(9),
        "Kovrin-E-STXERRTDC,  Syntax error in the file \\.TDC E12 5\n"
        "Kovrin-S-TRFSTRINT,  Cannot convert string  into an integer value");
    open_file(TDC_CHANNEL, ".tdc", "E16 x 5\n");
    // Here the blank is present, so no syntax error comes first, which the leading ^ makes sure
    // of; the first number fails on its own.
    EXPECT_EXIT(read_tdc_header(nullptr), testing::ExitedWithCode(9),
        "^Kovrin-S-TRFSTRINT,  Cannot convert string x into an integer value");
}

// Left without its closing "0_END", so that a test can append either a plain end or a trailer
// signature. Its key K1 has to match the "E97" line of the TDC.
const std::string types_text = "* two types\n0_BEGIN 0_ENCRYPTION_KEY K1 0_MAX_TYPE_NUMBER 2 0_MAX_VARIANT_NUMBER 0\n"
                               "0_TYPE 1 Depth 0_TERMINAL 0_INTEGER 0 .. 10 0_END\n"
                               "0_TYPE 2 Flag 0_TERMINAL 0_BOOLEAN 0_END\n";

TEST_F(ReportHeader, DdtFileIsLoadedWithTheControlKeyAndItsTrailerReplacesTheResultsKey)
{
    write("types.ddt", types_text + "0_END\n");
    write("signed.ddt", types_text + "0_ENCRYPTION_KEY R2 0_END\n");
    const struct {
        std::string file;
        std::string expected_key;
    } cases[] = { { "types.ddt", "K1" }, { "signed.ddt", "R2" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        next_case();
        EXPECT_EQ(read_tdc("E97 K1\nE99 " + path(c.file) + "\nT1 t\n"), "");
        EXPECT_EQ(text_of(header_keys.ddt_file_name), path(c.file));
        EXPECT_EQ(text_of(header_keys.tdc_control_key), "K1");
        // Without a signature the results key stays what "E97" set; with one it becomes R2, while
        // the control key above stays K1.
        EXPECT_EQ(text_of(header_keys.expected_results_key), c.expected_key);
        // Types are found under their own number, so a highest number of 2 needs three slots.
        ASSERT_EQ(type_table_size, 3);
        ASSERT_NE(ddt_type(2), nullptr);
        EXPECT_EQ(text_of(ddt_type(2)->name), "Flag");
    }
}

TEST_F(ReportHeader, ResultsMustCarryTheDdtTrailerSignatureOnceThereIsOne)
{
    write("signed.ddt", types_text + "0_ENCRYPTION_KEY R2 0_END\n");
    ASSERT_EQ(read_tdc("E97 K1\nE99 " + path("signed.ddt") + "\n"), "");
    // One message for three lines: R2 fits twice, and K1, the TDC's own key, no longer does once
    // the trailer has given R2.
    EXPECT_EQ(read_results(RIO_CHANNEL, "E97 R2\nE97 R2\nE97 K1\n"), rio_mismatch);
}

TEST_F(ReportHeader, DdtFileBeforeTheControlKeyDoesNotMatch)
{
    write("types.ddt", types_text + "0_END\n");
    // The DDT file is loaded as soon as its line is read, when no control key is known yet; the
    // "E97" behind it comes too late and is not reached.
    open_file(TDC_CHANNEL, ".tdc", "E99 " + path("types.ddt") + "\nE97 K1\n");
    EXPECT_EXIT(read_tdc_header(nullptr), testing::ExitedWithCode(7),
        "^Kovrin-F-STXERRTDC,  Syntax error in the file \\.TDC DDT file doesn't match with tdc file\n$");
}

// Each stub takes the "E13" pair in force at its "M" line. In a "V" line the first number is the
// parameter's and the second its type, and the name is everything behind 0_NAME and its blank, the
// final blank of "Over flow " included.
const std::string stubs_mdt = "* stubs of the stack\n"
                              "E97 K1\n"
                              "E13 2 5\n"
                              "M1 Logger.Put\n"
                              "V1 2 0_NAME Value\n"
                              "C2 comments are ignored\n"
                              "V2 3 0_NAME Over flow \n"
                              "M0\n"
                              "E13 2 9\n"
                              "M2 Clock\n"
                              "V1 1 0_NAME Now\n"
                              "M0\n";

TEST_F(ReportHeader, MdtFileGivesTheStubTableWithParameters)
{
    write("stack.mdt", stubs_mdt);
    // Rows made for an earlier stub table are dropped: their cells belong to other stubs.
    ASSERT_NE(make_stub_call_row(0), nullptr);
    // The "E13 7 7" line comes after the load and changes the position table only: the stubs keep
    // the pairs they took when they were made.
    EXPECT_EQ(read_tdc("E97 K1\nE98 " + path("stack.mdt") + "\nE13 7 7\nT1 t\n"), "");
    EXPECT_EQ(text_of(header_keys.mdt_file_name), path("stack.mdt"));
    EXPECT_EQ(stub_call_table_row(0), nullptr);
    EXPECT_EQ(stubs_text(), "first 1: Logger.Put @2,5 (1:2:Value,2:3:Over flow ) Clock @2,9 (1:1:Now)");
    EXPECT_EQ(stub_at(1)->next, nullptr);
    // Stubs are no comment owners and leave the service cursor alone.
    EXPECT_EQ(cursors.current_service, nullptr);
    EXPECT_EQ(cursors.comment_owners[0], header());

    // Channel 8 was closed: the same file loads again, into a table of its own stubs only. (A new
    // numbering, as the stub count of the first file would put the second one out of sequence.)
    const std::vector<report_node *> first_load = { stub_at(0), stub_at(1) };
    reset_line_numbering();
    EXPECT_EQ(console_of([&] { load_mdt(intern(path("stack.mdt"))); }), "");
    EXPECT_EQ(stubs_text(), "first 1: Logger.Put @2,5 (1:2:Value,2:3:Over flow ) Clock @2,9 (1:1:Now)");
    // The old stubs are still allocated at this point; once they were released, a new stub could
    // get the same address and the comparison would mean nothing.
    EXPECT_NE(stub_at(0), first_load[0]);
    // The table now holds the second set, so the teardown no longer finds these.
    for (report_node *stub : first_load)
        release_stub(stub);
}

TEST_F(ReportHeader, MdtParametersThatBelongToNoStubOrAreMalformedAreDropped)
{
    // Loaded without a TDC header. The file has no key line, so there is nothing to compare, and
    // with no "E13" line the stub's position stays -1,-1.
    write("odd.mdt",
        "V1 2 0_NAME early\n"
        "M1 Push\n"
        "V1 2 Value\n"
        "V2\n"
        "V3 4 0_NAME kept\n"
        "V4 5 0_NAMEx\n"
        "M0\n"
        "V2 6 0_NAME after the block\n");
    // Each faulty line costs itself alone: the first "V1" precedes the first stub, the next "V1"
    // and "V2" have no 0_NAME, and 0_NAMEx is not that word.
    EXPECT_EQ(console_of([&] { load_mdt(intern(path("odd.mdt"))); }),
        syntax_warning("V1 2 0_NAME early") + syntax_warning("V1 2 Value") + syntax_warning("V2")
            + syntax_warning("V4 5 0_NAMEx"));
    // A parameter after "M0" still belongs to the last stub made.
    EXPECT_EQ(stubs_text(), "first 1: Push @-1,-1 (3:4:kept,2:6:after the block)");
}

TEST_F(ReportHeader, MdtFileWithAnotherKeyEndsTheRun)
{
    write("other.mdt", "* made for another test\nM1 Push\nE97 K2\n");
    open_file(TDC_CHANNEL, ".tdc", "E97 K1\nE98 " + path("other.mdt") + "\n");
    // Severity F exits with status 7, where the severity S of the number tests exits with 9. The
    // stub ahead of the key line does not prevent it.
    EXPECT_EXIT(read_tdc_header(nullptr), testing::ExitedWithCode(7),
        "^Kovrin-F-STXERRTDC,  Syntax error in the file \\.TDC MDT file doesn't match with tdc file\n$");
    // Without a TDC key any MDT key differs.
    write("keyed.mdt", "E97 K1\n");
    open_file(TDC_CHANNEL, ".tdc", "E98 " + path("keyed.mdt") + "\n");
    EXPECT_EXIT(read_tdc_header(nullptr), testing::ExitedWithCode(7),
        "^Kovrin-F-STXERRTDC,  Syntax error in the file \\.TDC MDT file doesn't match with tdc file\n$");
}

TEST_F(ReportHeader, MissingMdtFileEndsTheRun)
{
    open_file(TDC_CHANNEL, ".tdc", "E98 " + path("missing.mdt") + "\n");
    EXPECT_EXIT(read_tdc_header(nullptr), testing::ExitedWithCode(7),
        "^Kovrin-F-IMPOUVFIC,  Cannot open the file " + path("missing.mdt") + "\n$");
}

TEST_F(ReportHeader, MdtFileWithoutKeyOrStubs)
{
    // The key is compared when the MDT file has a key line, so a TDC without "E97" passes here,
    // though it ended the run with keyed.mdt.
    write("empty.mdt", "* nothing\nE13 1 1\n");
    EXPECT_EQ(read_tdc("E98 " + path("empty.mdt") + "\n"), "");
    EXPECT_EQ(stub_count(), 0);
    EXPECT_EQ(position_text(position_entry(3)), "1,1");
}

TEST_F(ReportHeader, MatchingResultsHeaderGivesDateAndCommentsAndStopsBeforeTheFirstBlock)
{
    ASSERT_EQ(read_tdc("E97 K1\nT1 t\n"), "");
    // The three ways a results header ends: at a "T" line, at an "R" line and at the end of the
    // file. In the last one the "E00" and "V1" lines are read and ignored.
    const struct {
        std::string rio;
        std::string next_line;
    } cases[] = {
        { "* results\nH0 2026-12-18 10:05:00\nE97 K1\nC0 run on the native target\nT1\nV1 1 RA=T\n", "T1" },
        { "H0 2026-12-18 10:05:00\nE97 K1\nC0 run on the native target\nR1 0_LOOP 1 3\nT1\n", "R1 0_LOOP 1 3" },
        { "H0 2026-12-18 10:05:00\nE97 K1\nC0 run on the native target\nE00\nV1 x\n", "(end)" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.next_line);
        // The cases share the header from the one TDC read above, so the notes of the case before
        // have to go, or the comment would be listed twice.
        release_notes(cursors.header->results[1]);
        // Set so that the clearing can be seen; the 0 left by the case before would prove nothing.
        run_state.no_result_since_tdc = 1;
        close_channel(RIO_CHANNEL, false);
        EXPECT_EQ(read_results(RIO_CHANNEL, c.rio), "");
        EXPECT_EQ(text_of(fields().rio_date), "2026-12-18 10:05:00");
        EXPECT_EQ(text_of(fields().rio2_date), "(null)");
        EXPECT_EQ(notes_of(header()->results[1]), "C:run on the native target");
        EXPECT_EQ(run_state.no_result_since_tdc, 0);
        EXPECT_EQ(next_line_of(RIO_CHANNEL), c.next_line);
    }
}

TEST_F(ReportHeader, MismatchingKeysInformOncePerLineAndReadingGoesOn)
{
    ASSERT_EQ(read_tdc("E97 K1\n"), "");
    const int warnings = warning_count();
    const int errors = error_count();
    // Three of the four keys differ from K1: K2, the empty text of the bare "E97", and "K1 " with
    // its trailing blank, since the key is compared untrimmed.
    EXPECT_EQ(read_results(RIO_CHANNEL, "E97 K2\nE97 K1\nE97\nE97 K1 \nH0 later\n"),
        rio_mismatch + rio_mismatch + rio_mismatch);
    EXPECT_EQ(text_of(fields().rio_date), "later");
    EXPECT_EQ(read_results(RIO2_CHANNEL, "E97 K1\nE97 K3\nH0 second\n"), rio_mismatch);
    EXPECT_EQ(text_of(fields().rio2_date), "second");
    // Information only: the exit status does not change.
    EXPECT_EQ(warning_count(), warnings);
    EXPECT_EQ(error_count(), errors);
}

TEST_F(ReportHeader, WithoutTdcKeyEveryResultsKeyDiffers)
{
    ASSERT_EQ(read_tdc("E0 title\n"), "");
    EXPECT_EQ(read_results(RIO_CHANNEL, "E97 K1\n"), rio_mismatch);
}

TEST_F(ReportHeader, ResultsCommentsFollowTheTdcCommentOwnerFromAnOperationLine)
{
    ASSERT_EQ(read_tdc("O1 first\nC2 tdc note\nO3 second\nT4 t\n"), "");
    report_node *first = kth_node(header()->header.services, 1);
    report_node *second = kth_node(header()->header.services, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(read_results(RIO_CHANNEL, "C0 before\nO1 first\nC0 after\nC5 again\n"), "");
    // The RIO line "O1 first" is not looked up by number or name: it hands over the owner the TDC
    // ended on, the second service, so the first gets no results note.
    EXPECT_EQ(cursors.comment_owners[1], second);
    EXPECT_EQ(notes_of(header()->results[1]), "C:before");
    EXPECT_EQ(notes_of(second->results[1]), "C:after|C:again");
    EXPECT_EQ(notes_of(first->results[1]), "");
    // The RIO2 header has its own owner, still the header; its comments go to the second results list.
    EXPECT_EQ(read_results(RIO2_CHANNEL, "C1 rio2 note\n"), "");
    EXPECT_EQ(cursors.comment_owners[2], header());
    EXPECT_EQ(notes_of(header()->results[2]), "C:rio2 note");
    EXPECT_EQ(notes_of(second->results[0]), "");
    EXPECT_EQ(notes_of(first->results[0]), "C:tdc note");
}

TEST_F(ReportHeader, AnOperationLineWithoutTdcServiceKeepsTheHeaderAsOwner)
{
    ASSERT_EQ(read_tdc("C1 tdc note\n"), "");
    EXPECT_EQ(read_results(RIO_CHANNEL, "O1 announced\nC0 after\n"), "");
    // The RIO's "O1" creates no service; the TDC owner it copies is still the header.
    EXPECT_EQ(cursors.comment_owners[1], header());
    EXPECT_EQ(notes_of(header()->results[1]), "C:after");
}

TEST_F(ReportHeader, ShortResultsLinesAreReportedAndSkipped)
{
    ASSERT_EQ(read_tdc(""), "");
    // Even the empty line is reported. The lone "C" is rejected by its length before it is
    // classified, so it leaves no note, and the "H0" behind the bad lines is still read.
    EXPECT_EQ(
        read_results(RIO_CHANNEL, "H\n\nC\nH0 date\n"), syntax_warning("H") + syntax_warning("") + syntax_warning("C"));
    EXPECT_EQ(text_of(fields().rio_date), "date");
    EXPECT_EQ(notes_of(header()->results[1]), "");
}

TEST_F(ReportHeader, OtherResultsHeaderLinesAreIgnored)
{
    ASSERT_EQ(read_tdc("E0 title\n"), "");
    // In the RIO2 header "C0" is no comment, in contrast to the RIO file, and the "E1" and "S2"
    // lines that the TDC header would take have no effect.
    EXPECT_EQ(read_results(RIO2_CHANNEL, "C0 command\nE1 host\nV1 x\nS2 info\nE00\n* note\n"), "");
    EXPECT_EQ(text_of(header()->name), "title");
    EXPECT_EQ(text_of(fields().machine_name), "(null)");
    EXPECT_EQ(notes_of(header()->results[2]), "");
    EXPECT_EQ(services_of(header()), "");
}

TEST_F(ReportHeader, ResultsHeaderOfAClosedOrEmptyChannelReadsNothing)
{
    ASSERT_EQ(read_tdc(""), "");
    EXPECT_EQ(console_of([] { read_results_header(RIO_CHANNEL); }), "");
    EXPECT_EQ(console_of([] { read_results_header(3); }), "");
    EXPECT_EQ(read_results(RIO2_CHANNEL, ""), "");
    // The flag is cleared by a line that was read, not by the attempt.
    EXPECT_EQ(run_state.no_result_since_tdc, 1);
    EXPECT_EQ(read_results(RIO_CHANNEL, "T1\n"), "");
    EXPECT_EQ(run_state.no_result_since_tdc, 1);
}

TEST_F(ReportHeader, DriverReadsTheHeadersInOrderAndStops)
{
    write("run.tdc", "E97 K1\nO1 svc\nT2 t\nB3\n");
    write("run.rio", "H0 one\nE97 K1\nT2\nV1 1 RA=T\n");
    write("run.ri2", "H0 two\nE97 K2\nT2\n");
    for (int channel : { TDC_CHANNEL, RIO_CHANNEL, RIO2_CHANNEL })
        ASSERT_EQ(open_channel(root, channel), 1);
    const symbol options = intern("run out -COMPARE");
    // The one message comes from K2 in the RIO2 file; the RIO key K1 fits. Both checks need the
    // key from the TDC, so the TDC header has to be read first.
    EXPECT_EQ(console_of([&] { read_run_headers(true, 2, options); }), rio_mismatch);
    EXPECT_EQ(run_state.two_executions, true);
    EXPECT_EQ(run_state.results_mode, 2);
    EXPECT_EQ(fields().postpro_options, options);
    EXPECT_EQ(text_of(fields().rio_date), "one");
    EXPECT_EQ(text_of(fields().rio2_date), "two");
    EXPECT_EQ(run_state.next_tdc_test_number, 2);
    // Each file is left in front of its test 2, which is where the driver's passes begin.
    EXPECT_EQ(next_line_of(TDC_CHANNEL), "T2 t");
    EXPECT_EQ(next_line_of(RIO_CHANNEL), "T2");
    EXPECT_EQ(next_line_of(RIO2_CHANNEL), "T2");
}

TEST_F(ReportHeader, DriverWithOneExecutionLeavesTheSecondResultsFileAlone)
{
    write("run.tdc", "E97 K1\n");
    write("run.rio", "H0 one\n");
    write("run.ri2", "H0 two\nE97 K2\n");
    for (int channel : { TDC_CHANNEL, RIO_CHANNEL, RIO2_CHANNEL })
        ASSERT_EQ(open_channel(root, channel), 1);
    // K2 in the RIO2 file would give RIOMATCH if it were read, so the empty console and the unread
    // "H0 two" line together show that the file was left alone.
    EXPECT_EQ(console_of([] { read_run_headers(false, 1, nullptr); }), "");
    EXPECT_EQ(text_of(fields().rio2_date), "(null)");
    EXPECT_EQ(next_line_of(RIO2_CHANNEL), "H0 two");
}

} // namespace
