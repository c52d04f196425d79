// The variable lines (full form of checked variables, short form of stub parameters) and the repeat
// text of "R" lines.
#include "results/report_varline.h"

#include "diagnostics/catalogue.h"
#include "results/report_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The line goes into the expected message exactly as passed, blanks included, so the text "0_EV 3
// " must come back with its trailing blank. The repeat tests use it too, passing the repeat text
// in place of a whole line.
std::string syntax_warning(const std::string &line)
{
    return "Kovrin-W-STXERRTDC,  Syntax error in the file .TDC " + line + "\n";
}

// Keeps a null symbol apart from an interned empty text: a name cut from "V3 12 0_NAME " shows as
// nothing behind "3:12:", a name never set would show as "(null)".
std::string text_of(symbol s) { return s == nullptr ? "(null)" : symbol_text(s); }

// The split falls at the first " 0_NAME " behind the first blank, so a second one stays in the
// name. "V3 0_NAME Item" is rejected because cutting at the first blank leaves "0_NAME Item", and
// the keyword needs a blank in front of it. The type 1AH is hexadecimal: 1 * 16 + 10 = 26.
TEST(ReportVarline, ShortFormOfStubParameters)
{
    const struct {
        std::string line;
        std::string parameter; // number:type:name, or empty when rejected
        std::string console = {};
    } cases[] = {
        { "V3 12 0_NAME Item", "3:12:Item" },
        { "V3 12 0_NAME  two words ", "3:12: two words " },
        { "V3 12 0_NAME ", "3:12:" },
        { "V3 1AH 0_NAME hex", "3:26:hex" },
        { "V3 12 0_NAME a 0_NAME b", "3:12:a 0_NAME b" },
        { "V3 12 Item", "", syntax_warning("V3 12 Item") },
        { "V3 0_NAME Item", "", syntax_warning("V3 0_NAME Item") },
        { "V3", "", syntax_warning("V3") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        report_node *parameter = nullptr;
        // One call yields both results: the lambda stores the node while the console is captured.
        // Accepted lines carry the default empty `console`, so they must also stay silent.
        EXPECT_EQ(console_of([&] { parameter = parse_stub_parameter_line(c.line, 3); }), c.console);
        if (c.parameter.empty()) {
            EXPECT_EQ(parameter, nullptr);
            continue;
        }
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->kind, N_VARLINE);
        EXPECT_EQ(std::to_string(parameter->varline.number) + ":" + std::to_string(parameter->varline.type_index) + ":"
                + text_of(parameter->name),
            c.parameter);
        // The parser never sets `unreached`; the 1 has to come from create_report_node.
        EXPECT_EQ(parameter->varline.unreached, 1);
        destroy_report_node(parameter);
    }
}

TEST(ReportVarline, ShortFormWithATypeThatIsNoNumberEndsTheRun)
{
    // Straight to standard error: the child ends before a captured console could be read back.
    register_catalogue();
    // The line has its blank and its keyword, so only the conversion of "x" can end the run. Were
    // it merely rejected, the call would return and the child would not exit with code 9.
    EXPECT_EXIT((void)parse_stub_parameter_line("V1 x 0_NAME p", 1), testing::ExitedWithCode(9),
        "^Kovrin-S-TRFSTRINT,  Cannot convert string x into an integer value");
}

// number:type:a,b:name|init|expected|max of a checked variable, texts in brackets so that blanks show.
std::string variable_text(const report_node *v)
{
    // Only a null `max_text` prints without brackets. That separates the expected value form,
    // "(null)", from a range whose maximum is empty, "[]".
    return std::to_string(v->varline.number) + ":" + std::to_string(v->varline.type_index) + ":"
        + std::to_string(v->varline.ptu_position.first) + "," + std::to_string(v->varline.ptu_position.second) + ":["
        + text_of(v->name) + "]|[" + text_of(v->varline.init_text) + "]|[" + text_of(v->varline.expected_text) + "]|"
        + (v->varline.max_text == nullptr ? "(null)" : "[" + text_of(v->varline.max_text) + "]");
}

// Each keyword owns the blank on both of its sides, so an empty text between two keywords needs
// two blanks, as in "0_INIT  0_EV ". With "0_LINE 143 0_NAME X" the word 143 takes the only blank
// in front of 0_NAME, and the keyword is no longer found. With "1 43 2" the second position field
// is "43 2", which converts to 43 because the number ends at the blank.
TEST(ReportVarline, FullFormOfCheckedVariables)
{
    // Variant 0, w2 0, type 3 and position (1, 43). The 12 in the expected texts comes from the
    // argument of the call, since the parser skips the word "V12" without converting it.
    const std::string head = "V12 0 0 3 0_LINE 1 43 0_NAME ";
    const struct {
        std::string line;
        std::string variable; // empty when rejected
    } cases[] = {
        { head + "X 0_INIT 0 0_MIN 5 0_MAX 9", "12:3:1,43:[X]|[0]|[5]|[9]" },
        { head + "X 0_INIT 0 0_EV 7", "12:3:1,43:[X]|[0]|[7]|(null)" },
        { "V12 0 0 1AH 0_LINE 7 8 0_NAME S.Data(1) 0_INIT 0 0_EV 1", "12:26:7,8:[S.Data(1)]|[0]|[1]|(null)" },
        // The texts stand as they are, blanks included, and may be empty.
        { head + " a b  0_INIT  x  0_EV  y ", "12:3:1,43:[ a b ]|[ x ]|[ y ]|(null)" },
        { head + "X 0_INIT  0_EV ", "12:3:1,43:[X]|[]|[]|(null)" },
        { head + "X 0_INIT a 0_MIN  0_MAX ", "12:3:1,43:[X]|[a]|[]|[]" },
        // Each text ends at the first keyword behind it; an " 0_EV " anywhere makes the expected value form.
        { head + "X 0_INIT a 0_EV b 0_EV c", "12:3:1,43:[X]|[a]|[b 0_EV c]|(null)" },
        { head + "X 0_INIT a 0_MIN b 0_EV c", "12:3:1,43:[X]|[a 0_MIN b]|[c]|(null)" },
        { head + "X 0_INIT a 0_MIN b 0_MAX c 0_MAX d", "12:3:1,43:[X]|[a]|[b]|[c 0_MAX d]" },
        { head + "X 0_INIT a 0_INIT b 0_EV c", "12:3:1,43:[X]|[a 0_INIT b]|[c]|(null)" },
        { "V12 0 0 3 0_LINE 1 43 2 0_NAME X 0_INIT 0 0_EV 1", "12:3:1,43:[X]|[0]|[1]|(null)" },
        // Rejected: a blank or a keyword missing.
        { head + "X 0_INIT 0", "" },
        { head + "X 0_INIT 0 0_MIN 5", "" },
        { head + "X 0_INIT 0 0_EV", "" },
        { head + "X 0_INIT0 0_EV 1", "" },
        { "V12 0 0 3 0_LINE 1 43 0_NAME", "" },
        { "V12 0 0 3 0_LINE 143 0_NAME X 0_INIT 0 0_EV 1", "" },
        { "V12 0 0 3 0_LINE 1", "" },
        { "V12 0 0 3 1 43 0_NAME X 0_INIT 0 0_EV 1", "" },
        { "V12 0 0", "" },
        { "V12 0", "" },
        { "V12", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        report_node *variable = nullptr;
        // Taken before the call, so that a node created for a line rejected later would show as a
        // changed count.
        const std::size_t free_before = free_report_node_count();
        EXPECT_EQ(console_of([&] { variable = parse_variable_line(c.line, 12); }),
            c.variable.empty() ? syntax_warning(c.line) : "");
        if (c.variable.empty()) {
            EXPECT_EQ(variable, nullptr);
            // Nothing was taken from the free list either.
            EXPECT_EQ(free_report_node_count(), free_before);
            continue;
        }
        ASSERT_NE(variable, nullptr);
        EXPECT_EQ(variable->kind, N_VARLINE);
        EXPECT_EQ(variable_text(variable), c.variable);
        EXPECT_EQ(variable->varline.unreached, 1);
        // Also left as create_report_node sets it: the parser reads no repeat for a variable.
        EXPECT_EQ(variable->varline.repeat, nullptr);
        destroy_report_node(variable);
    }
}

// Each row has one bad field. In the last row " 0_NAME " is missing as well: if the keywords were
// all looked for before any conversion, the line would be rejected with a warning and the child
// would not exit with code 9.
TEST(ReportVarline, NumberFieldsThatAreNoNumbersEndTheRunInFieldOrder)
{
    register_catalogue();
    const struct {
        const char *line;
        const char *word;
    } cases[] = {
        { "V1 x 0 3 0_LINE 1 2 0_NAME X 0_INIT 0 0_EV 1", "x" },
        { "V1 0 y 3 0_LINE 1 2 0_NAME X 0_INIT 0 0_EV 1", "y" },
        { "V1 0 0 T 0_LINE 1 2 0_NAME X 0_INIT 0 0_EV 1", "T" },
        { "V1 0 0 3 0_LINE a 2 0_NAME X 0_INIT 0 0_EV 1", "a" },
        { "V1 0 0 3 0_LINE 1 b 0_NAME X 0_INIT 0 0_EV 1", "b" },
        // Converted before the later keyword is found missing.
        { "V1 0 0 T 0_LINE 1 2", "T" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Each call dies in a child process of its own, so the loop goes on to the next row.
        EXPECT_EXIT(static_cast<void>(parse_variable_line(c.line, 1)), testing::ExitedWithCode(9),
            std::string("^Kovrin-S-TRFSTRINT,  Cannot convert string ") + c.word + " into an integer value");
    }
}

// has_init:init_loop alt has_init_alt:init_alt ev has_ev:ev_loop,ev_alt #number
std::string repeat_text(const report_node *r)
{
    const repeat_part &p = r->repeat;
    // Flags and values are printed side by side because an alternative of 0_NO and an absent one
    // both leave the value 0; "alt 1:7" is an alternative that was given.
    return std::to_string(p.has_init) + ":" + std::to_string(p.init_loop) + " alt " + std::to_string(p.has_init_alt)
        + ":" + std::to_string(p.init_alt) + " ev " + std::to_string(p.has_ev) + ":" + std::to_string(p.ev_loop) + ","
        + std::to_string(p.ev_alt) + " #" + std::to_string(p.number);
}

// The order of the searches decides the result. 0_LOOP wins over everything, 0_INIT comes next,
// and 0_EV is then looked for only behind j. So "0_EV 8 9 0_INIT 2 0_NO" gives no expected value
// part and no warning, while "0_INIT 2 7 tail" warns because something follows j that holds no
// "0_EV ".
TEST(ReportVarline, RepeatTexts)
{
    // The number is stored before anything is looked for, so #6 stands even where no field was
    // read.
    const std::string nothing = "0:0 alt 0:0 ev 0:0,0 #6";
    const struct {
        std::string text;
        std::string repeat; // empty when rejected
        // Separate from `repeat`, because a warning does not imply rejection: a faulty 0_EV part
        // warns and still returns the node.
        bool warned;
    } cases[] = {
        { "0_INIT 1 0_NO 0_EV 1 5", "1:1 alt 0:0 ev 1:1,5 #6", false },
        { "0_INIT 2 7 0_EV 3 4", "1:2 alt 1:7 ev 1:3,4 #6", false },
        { "0_EV 3 4", "0:0 alt 0:0 ev 1:3,4 #6", false },
        { "0_EV 3 4 5", "0:0 alt 0:0 ev 1:3,4 #6", false },
        { "lead 0_INIT 1AH 0_NO tail 0_EV 2 3", "1:26 alt 0:0 ev 1:2,3 #6", false },
        // Nothing behind j: an initialisation-only repeat; "0_EV " before "0_INIT " is not looked at.
        { "0_INIT 2 7", "1:2 alt 1:7 ev 0:0,0 #6", false },
        { "0_INIT 2 0_NO", "1:2 alt 0:0 ev 0:0,0 #6", false },
        { "0_EV 8 9 0_INIT 2 0_NO", "1:2 alt 0:0 ev 0:0,0 #6", false },
        // "0_LOOP " anywhere clears everything; without its blank it is no loop.
        { "x 0_LOOP 0_INIT 1 2 0_EV 3 4", nothing, false },
        { "0_LOOP", nothing, true },
        // A missing or short "0_EV " part keeps what was read.
        { "0_INIT 2 7 tail", "1:2 alt 1:7 ev 0:0,0 #6", true },
        { "0_EV 3", nothing, true },
        { "0_EV 3 ", nothing, true },
        { "0_EV3 4", nothing, true },
        { "", nothing, true },
        // No word after i: rejected.
        { "0_INIT 1", "", true },
        { "0_INIT 1 ", "", true },
        { "0_INIT ", "", true },
    };
    for (const auto &c : cases) {
        // The brackets make the empty text and trailing blanks visible in a failure message.
        SCOPED_TRACE("[" + c.text + "]");
        report_node *repeat = nullptr;
        EXPECT_EQ(console_of([&] { repeat = parse_repeat_text(c.text, 6); }), c.warned ? syntax_warning(c.text) : "");
        if (c.repeat.empty()) {
            EXPECT_EQ(repeat, nullptr);
            continue;
        }
        ASSERT_NE(repeat, nullptr);
        EXPECT_EQ(repeat->kind, N_REPEAT);
        EXPECT_EQ(repeat_text(repeat), c.repeat);
        destroy_report_node(repeat);
    }
}

} // namespace
