// The line classifier: kinds, line numbers, rests and the numbering of the four contexts.
#include "results/report_lines.h"

#include "diagnostics/catalogue.h"
#include "diagnostics/i18nerrgest.h"

#include <gtest/gtest.h>

#include "support/text_lines.h"

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

namespace
{

// Feeds short sequences of lines to the classifier and compares what comes back, what reaches
// standard error and what state is left behind. Most tests hand a table of steps to one shared
// runner, which classifies the lines in order without resetting anything between them, so the
// expected result of a step depends on the steps before it. The numbering is reset before each
// test, while the error and warning totals run on and are compared as differences. A few tests
// call the classifier directly, where they search for words, go letter by letter or check where a
// view points.
constexpr numbering_context TDC = CONTEXT_TDC;
constexpr numbering_context RIO = CONTEXT_RIO;
constexpr numbering_context RIO2 = CONTEXT_RIO2_HEADER;
constexpr numbering_context MDT = CONTEXT_MDT;

// The expected text is the whole console line with its newline, so texts can be joined with + when
// one line triggers several messages. The join must follow the order in which the classifier
// reports them.
std::string syntax_warning(const std::string &argument)
{
    return "Kovrin-W-STXERRTDC,  Syntax error in the file .TDC " + argument + "\n";
}

// Differs from the warning only in the level letter, which also decides whether the runner expects
// the error count or the warning count to rise.
std::string syntax_error(const std::string &argument)
{
    return "Kovrin-E-STXERRTDC,  Syntax error in the file .TDC " + argument + "\n";
}

std::string inconsistent_line(const std::string &argument)
{
    return "Kovrin-W-INCLIGTDC,  Inconsistent line in the TDC file " + argument + "\n";
}

// The argument here is a fixed text and not the offending line, so one constant serves any "M"
// line outside the MDT and RIO contexts. It comes first in a joined expectation because the
// classifier reports it before it checks the sequence.
const std::string stub_outside = syntax_warning("stub not in mdt or rio");

// One classified line with everything it must give: the result, the exact console lines, and the
// stub-block flag afterwards.
struct step {
    numbering_context context;
    std::string line;
    line_kind kind;
    int number;
    // Stays empty for a line out of sequence even when the line has text after its first space,
    // because the rest is taken only once the number is accepted.
    std::string rest;
    // Left out, it means that the line must print nothing at all, not that the output is ignored.
    std::string messages = {};
    // The flag expected after this line, whichever context opened the block. It has to be repeated
    // as true on each step inside a block, since the default expects none to be open.
    bool stub_block = false;
};

// The numbering is process-wide: every test starts from a fresh state.
class LineKinds : public testing::Test
{
protected:
    static void SetUpTestSuite() { register_catalogue(); }

    void SetUp() override { reset_line_numbering(); }

    // Classifies the lines in order and checks each one, including that every warning and error line
    // printed was counted at its level.
    static void run(const std::vector<step> &steps)
    {
        for (size_t i = 0; i < steps.size(); ++i) {
            const step &s = steps[i];
            // Names the failing step, counted from 1. The text is cut at 60 characters because
            // some tests classify lines of 100000 characters.
            SCOPED_TRACE("line " + std::to_string(i + 1) + ": \"" + s.line.substr(0, 60) + "\"");
            // The totals are not part of the numbering state that SetUp resets, so only the
            // difference across this one line can be checked.
            const int errors = error_count();
            const int warnings = warning_count();
            // GoogleTest allows one capture of standard error at a time, so it is opened and
            // closed around each single call.
            testing::internal::CaptureStderr();
            const classified_line got = classify_line(s.line, s.context);
            const std::string printed = testing::internal::GetCapturedStderr();
            EXPECT_EQ(got.kind, s.kind);
            EXPECT_EQ(got.number, s.number);
            EXPECT_EQ(got.rest, s.rest);
            EXPECT_EQ(printed, s.messages);
            // The expected count is derived from the expected text: a step joining the stub
            // message and a sequence warning must raise the warning total by 2 and the error total
            // by 0.
            EXPECT_EQ(error_count() - errors, lines_with_prefix(s.messages, "Kovrin-E-"));
            EXPECT_EQ(warning_count() - warnings, lines_with_prefix(s.messages, "Kovrin-W-"));
            EXPECT_EQ(in_stub_block(), s.stub_block);
        }
    }
};

TEST_F(LineKinds, CountedLinesMustGrowAndTheCounterCatchesUpWithGaps)
{
    // "T5" raises the counter from 2 to 3 and then to its own 5, so the gap passes. "V7" after
    // "B7" raises it to 8 and fails, "V8" raises it to 9 and fails, and "V10" meets it at 10.
    run({
        { TDC, "O1 Stack", NN_OPERATION, 1, "Stack" },
        { TDC, "S2 Stack operations", NN_SERVICE, 2, "Stack operations" },
        { TDC, "T5 Push_One", NN_TEST, 5, "Push_One" },
        { TDC, "F6   nominal \t ", NN_FAMILLY, 6, "nominal" },
        { TDC, "B7 element", NN_BLOC, 7, "element" },
        // A repeated number lags behind the counter until a line jumps ahead again.
        { TDC, "V7 0 0 12 0_LINE 1 42", NN_VAR, 7, "", syntax_warning("V7 0 0 12 0_LINE 1 42") },
        { TDC, "V8 0 0 12 0_LINE 1 43", NN_VAR, 8, "", syntax_warning("V8 0 0 12 0_LINE 1 43") },
        { TDC, "V10 0 0 12 0_LINE 1 44", NN_VAR, 10, "0 0 12 0_LINE 1 44" },
        { TDC, "U11 env", NN_USE, 11, "env" },
    });
}

TEST_F(LineKinds, AServiceAfterItsInfoLineWithTheSameNumberIsOutOfSequence)
{
    // "S3" leaves the counter at 3. "O3" moves it to 4 before comparing, so the equal number
    // already lags by one.
    run({
        { TDC, "O2 svc", NN_OPERATION, 2, "svc" },
        { TDC, "S3 info", NN_SERVICE, 3, "info" },
        { TDC, "O3 other", NN_OPERATION, 3, "", syntax_warning("O3 other") },
    });
}

TEST_F(LineKinds, HugeLineNumbersSaturateAndStayInSequence)
{
    // At INT_MAX the counter stops growing, so further saturated numbers stay equal to it and
    // pass. "2147483647" is INT_MAX itself and is read exactly. The RIO line starts from that
    // context's own counter of 0 and catches up in one jump.
    run({
        { TDC, "T99999999999999999999 big", NN_TEST, INT_MAX, "big" },
        // 2^32 would be 0 with 32-bit wrapping.
        { TDC, "B4294967296 e", NN_BLOC, INT_MAX, "e" },
        { TDC, "U2147483647 env", NN_USE, INT_MAX, "env" },
        { RIO, "V" + std::string(100000, '9') + " 1 RA=T", NN_VAR, INT_MAX, "1 RA=T" },
    });
}

TEST_F(LineKinds, SomeKindsDoNotCountAndSomeAreAcceptedOutOfSequence)
{
    // "K" and "W" lines are accepted, yet their text is dropped because these kinds take no rest.
    // "N1" moves the counter from 2 to 3 although its number is lower, which is why "U4" fits
    // next. The rejected "A3" still moves it to 5, so "P6" follows on.
    run({
        { TDC, "T1 t", NN_TEST, 1, "t" },
        { TDC, "C5 a comment", NN_COMMENT, 5, "a comment" },
        { TDC, "X9 separator", NN_COMMENT, 9, "separator" },
        { TDC, "Q7 requirement", NN_REQUIREMENT, 7, "requirement" },
        { TDC, "R6 0_LOOP ", NN_REPEAT, 6, "0_LOOP" },
        { TDC, "L3 p", NN_PARAMSTUB, 3, "p" },
        { TDC, "K4 k", NN_ARRAYADA95, 4, "" },
        { TDC, "W8 exception", NN_EXCEPTION, 8, "" },
        { TDC, "W1 exception", NN_EXCEPTION, 1, "" },
        // None of the lines above moved the counter.
        { TDC, "B2 e", NN_BLOC, 2, "e" },
        // "N" is accepted out of sequence but counts.
        { TDC, "N1 0", NN_INIT, 1, "" },
        { TDC, "U4 env", NN_USE, 4, "env" },
        { TDC, "A3 x", NN_ARRAY, 3, "", syntax_warning("A3 x") },
        { TDC, "P6 p", NN_STRUCT, 6, "" },
        { TDC, "J7", NN_CONSTLEARN, 7, "" },
        { TDC, "G8 base", NN_SGDB, 8, "base" },
        { TDC, "G9", NN_SGDB, 9, "" },
        { TDC, "I10 w1 w2 w3 w4 the rest", NN_INSERT, 10, "w1 w2 w3 w4 the rest" },
    });
}

TEST_F(LineKinds, ALineWithoutItsRestIsAnErrorInTheTdcOnly)
{
    // What counts is the first space, not the text behind it: "S2 " has one and yields an empty
    // rest without an error, while "O1" has none and is reported. "V" and "A" lines may go without
    // a rest even in the TDC.
    run({
        { TDC, "O1", NN_OPERATION, 1, "", syntax_error("O1") },
        { TDC, "S2 ", NN_SERVICE, 2, "" },
        { TDC, "T3", NN_TEST, 3, "", syntax_error("T3") },
        { TDC, "B4", NN_BLOC, 4, "", syntax_error("B4") },
        { TDC, "V5", NN_VAR, 5, "" },
        { TDC, "A6", NN_ARRAY, 6, "" },
        // Out of sequence: no rest is taken, so none is missing.
        { TDC, "U6", NN_USE, 6, "", syntax_warning("U6") },
        { RIO, "T3", NN_TEST, 3, "" },
        { RIO, "O4", NN_OPERATION, 4, "" },
        { RIO2, "O1", NN_OPERATION, 1, "" },
        { MDT, "C1", NN_COMMENT, 1, "" },
    });
}

TEST_F(LineKinds, AStubBlockInTheTdcNumbersFromOneAndRestoresTheCounter)
{
    // "M3" opens the block although it is rejected: the counter 2 is saved and restarts at 0, so
    // "V1" and "V2" fit. "M0" brings back 2, and "V3" continues the outer numbering.
    run({
        { TDC, "T1 t", NN_TEST, 1, "t" },
        { TDC, "B2 e", NN_BLOC, 2, "e" },
        { TDC, "M3 Push", NN_STUB, 3, "", stub_outside + syntax_warning("M3 Push"), true },
        { TDC, "V1 3 0_NAME p", NN_VAR, 1, "3 0_NAME p", "", true },
        { TDC, "V2 4 0_NAME q", NN_VAR, 2, "4 0_NAME q", "", true },
        { TDC, "M0", NN_ENDSTUB, 0, "", stub_outside },
        { TDC, "V3 x", NN_VAR, 3, "x" },
        // Without a digit the "M" line is only malformed: no stub block, no stub warning.
        { TDC, "M", NN_STUB, 0, "", syntax_warning("M") },
        { TDC, "V4 y", NN_VAR, 4, "y" },
    });
}

TEST_F(LineKinds, TheMdtCountsItsStubsAndTheTdcMayUseTheirNumber)
{
    // In the MDT the stub count rises before the number is compared, so "M1" and "M2" match it
    // while the line counter says otherwise. In the TDC the same count stays at 2: "M2" passes,
    // "M1" does not. The last "M2" passes the sequence check and therefore reaches the check for a
    // missing rest, which makes its second message an error.
    run({
        { MDT, "E97 key", NN_CONTROL_KEY, 0, "" },
        { MDT, "E13 1 5", NN_POSSTUBPTU, 0, "" },
        { MDT, "M1 Push", NN_STUB, 1, "Push", "", true },
        { MDT, "V1 3 0_NAME item", NN_VAR, 1, "3 0_NAME item", "", true },
        { MDT, "M2 Pop", NN_STUB, 2, "Pop", "", true },
        { MDT, "V1 3 0_NAME item", NN_VAR, 1, "3 0_NAME item", "", true },
        { MDT, "V2 4 0_NAME count", NN_VAR, 2, "4 0_NAME count", "", true },
        { MDT, "M0", NN_ENDSTUB, 0, "" },
        { TDC, "T1 t", NN_TEST, 1, "t" },
        { TDC, "B2 e", NN_BLOC, 2, "e" },
        { TDC, "U3 env", NN_USE, 3, "env" },
        // Out of sequence (the counter is at 3), but accepted: 2 is the stub count.
        { TDC, "M2 Pop", NN_STUB, 2, "Pop", stub_outside, true },
        { TDC, "V1 3 0_NAME x", NN_VAR, 1, "3 0_NAME x", "", true },
        { TDC, "M0", NN_ENDSTUB, 0, "", stub_outside },
        { TDC, "V4 x", NN_VAR, 4, "x" },
        { TDC, "M1 Push", NN_STUB, 1, "", stub_outside + syntax_warning("M1 Push"), true },
        { TDC, "M2", NN_STUB, 2, "", stub_outside + syntax_error("M2"), true },
        { TDC, "M0", NN_ENDSTUB, 0, "", stub_outside },
    });
    // "M" lines in the TDC compare against the count but never raise it, and "M0" does not count
    // either.
    EXPECT_EQ(mdt_stub_count(), 2);
}

TEST_F(LineKinds, TheResultsGoBackToTheTestBase)
{
    // "T3" sets the base to 3. "N7" returns to 3, catches up to 7 and lets "V7" restart from 3
    // again. That uses up the pending re-base, so the later "V7" meets a counter of 10 and fails.
    // After "M0" the re-base is pending once more, and "A7" climbs from 3 to 7. The second "V0" in
    // the block lags behind 2 and loses its rest, but silently.
    run({
        { RIO, "R3 1 4", NN_REPEAT, 3, "1 4" },
        { RIO, "T3", NN_TEST, 3, "" },
        { RIO, "N7 0", NN_INIT, 7, "" },
        { RIO, "V7 1 RA=T", NN_VAR, 7, "1 RA=T" },
        { RIO, "C8 stack grew", NN_COMMENT, 8, "stack grew" },
        { RIO, "V9 7 RA=T MI=5 MA=9", NN_VAR, 9, "7 RA=T MI=5 MA=9" },
        { RIO, "V10|2|1 3 RA=F", NN_VAR, 10, "3 RA=F" },
        // No "M", "N" or "T" line since the last re-base.
        { RIO, "V7 2 RA=T", NN_VAR, 7, "", syntax_warning("V7 2 RA=T") },
        { RIO, "M1 0", NN_STUB, 1, "0", "", true },
        { RIO, "V0 1 RA=T", NN_VAR, 0, "1 RA=T", "", true },
        { RIO, "M1 1", NN_STUB, 1, "1", "", true },
        // Inside the block the pending re-base waits: parameter numbers start again at 1.
        { RIO, "V1 42 RA=T", NN_VAR, 1, "42 RA=T", "", true },
        { RIO, "A2 OK RA=T", NN_ARRAY, 2, "OK RA=T", "", true },
        { RIO, "V0 1 RA=T", NN_VAR, 0, "", "", true },
        { RIO, "M0", NN_ENDSTUB, 0, "" },
        { RIO, "A7 OK RA=T", NN_ARRAY, 7, "OK RA=T" },
        { RIO, "V5 3 RA=T", NN_VAR, 5, "", syntax_warning("V5 3 RA=T") },
        { RIO, "D0 12.5", NN_DUREE_TEST, 0, "" },
        { RIO, "W6 text", NN_EXCEPTION, 6, "" },
        { RIO, "T4", NN_TEST, 4, "" },
        { RIO, "V2 1 RA=T", NN_VAR, 2, "", syntax_warning("V2 1 RA=T") },
        { RIO, "O5 x", NN_OPERATION, 5, "x" },
        { RIO, "N4 0", NN_INIT, 4, "" },
        { RIO, "V4 0 RA=T", NN_VAR, 4, "0 RA=T" },
        { RIO, "E00", NN_ENDRIO, 0, "" },
    });
    // Only "T" lines move the base, so it follows "T4" and is untouched by the "N" lines around
    // it.
    EXPECT_EQ(rio_test_base(), 4);
}

TEST_F(LineKinds, ACallCountLineNeverReBasesEvenWithANonZeroNumber)
{
    // "N9" leaves the counter at 9 with a re-base to 0 pending. "V01" has a 0 as second character,
    // so it leaves the re-base alone and its 1 lags behind 9. "V1" then takes the re-base, starts
    // from 0 and fits.
    run({
        { RIO, "T0", NN_TEST, 0, "" },
        { RIO, "N9 0", NN_INIT, 9, "" },
        { RIO, "V01 x", NN_VAR, 1, "", syntax_warning("V01 x") },
        { RIO, "V1 x", NN_VAR, 1, "x" },
    });
}

TEST_F(LineKinds, TheTestBaseCanBeSetFromOutside)
{
    run({
        { RIO, "T9", NN_TEST, 9, "" },
        { RIO, "M1 0", NN_STUB, 1, "0", "", true },
        { RIO, "M0", NN_ENDSTUB, 0, "" },
    });
    // The block had set the counter to 0, and "M0" handed the saved 9 back.
    EXPECT_EQ(line_counter(RIO), 9);
    set_rio_test_base(3);
    // A new base takes effect only when a later line re-bases the counter.
    EXPECT_EQ(line_counter(RIO), 9);
    // A second run carries on from the same state. The re-base left pending by the "M" lines takes
    // the counter from 9 to the new base 3, and "A5" lifts it to 5. Counting on from 9, the line
    // would be out of sequence.
    run({ { RIO, "A5 OK RA=T", NN_ARRAY, 5, "OK RA=T" } });
    EXPECT_EQ(line_counter(RIO), 5);
}

TEST_F(LineKinds, EachContextKeepsItsOwnCounter)
{
    // The second "O1" passes in the RIO context, where counters only catch up, and fails in the
    // RIO2 header context, where each counted line first adds one.
    run({
        { TDC, "O1 a", NN_OPERATION, 1, "a" },
        // The results count nothing: equal numbers stay in sequence.
        { RIO, "O1 a", NN_OPERATION, 1, "a" },
        { RIO, "O1 b", NN_OPERATION, 1, "b" },
        { RIO2, "O1 a", NN_OPERATION, 1, "a" },
        { RIO2, "O1 b", NN_OPERATION, 1, "", syntax_warning("O1 b") },
        { RIO2, "M1 x", NN_STUB, 1, "", stub_outside + syntax_warning("M1 x"), true },
        { RIO2, "M0", NN_ENDSTUB, 0, "", stub_outside },
        { MDT, "O1 a", NN_OPERATION, 1, "a" },
        { TDC, "S2 b", NN_SERVICE, 2, "b" },
    });
    EXPECT_EQ(line_counter(TDC), 2);
    EXPECT_EQ(line_counter(RIO), 1);
    // The rejected second "O1" had still moved the counter to 2, and "M0" restored that value
    // after the block.
    EXPECT_EQ(line_counter(RIO2), 2);
    EXPECT_EQ(line_counter(MDT), 1);
}

// The header code words are found by trying every candidate word rather than listed here: each header
// kind is reached by exactly one word (which word reaches which kind is what the header reader tests
// check, field by field), and lines of every one of them carry no number and move no counter.
TEST_F(LineKinds, HeaderCodesCarryNoNumberAndAreNotCounted)
{
    // Relies on the enum's order: the header kinds fill the values from 0 up to NN_MDTNAME, apart
    // from NN_CONTROL_KEY, which lies further on. A new header kind with a higher value must be
    // added here and to the expected list below.
    const auto is_header_kind = [](line_kind kind) { return kind <= NN_MDTNAME || kind == NN_CONTROL_KEY; };
    // Words that begin like a header code, or resemble one, but must not be taken for it. They go
    // in as candidates so that a match on a prefix or on the numeric value would show up.
    const std::vector<std::string> near_misses = { "C1", "H1", "E000", "E01", "E1x", "E100" };
    std::vector<std::string> candidates = near_misses;
    for (int n = 0; n <= 99; ++n)
        candidates.push_back("E" + std::to_string(n));
    // The loop writes numbers without leading zeros, so "E00" has to be added by hand, as do the
    // two codes with other letters.
    candidates.insert(candidates.end(), { "C0", "H0", "E00" });
    std::map<line_kind, std::vector<std::string>> found;
    for (const std::string &word : candidates) {
        // Many candidates are no codes and print warnings. The capture keeps these out of the test
        // output, and the text is dropped.
        testing::internal::CaptureStderr();
        // Each word is tried once followed by text and once alone, since a code ends at the first
        // space or at the end of the line. The RIO context is left out because "C0" is a comment
        // there.
        const line_kind in_tdc = classify_line(word + " 1.2 text", TDC).kind;
        const line_kind in_rio2 = classify_line(word, RIO2).kind;
        testing::internal::GetCapturedStderr();
        if (is_header_kind(in_tdc) || is_header_kind(in_rio2)) {
            EXPECT_EQ(in_rio2, in_tdc) << word;
            found[in_tdc].push_back(word);
        }
    }
    std::vector<line_kind> header_kinds = { NN_CONTROL_KEY };
    for (int kind = NN_COMMANDE; kind <= NN_MDTNAME; ++kind)
        header_kinds.push_back(line_kind(kind));
    // Together with the checks per kind below, equal sizes show that no kind outside the expected
    // list was filed.
    EXPECT_EQ(found.size(), header_kinds.size());
    for (const line_kind kind : header_kinds) {
        SCOPED_TRACE(kind);
        // Has to be an ASSERT: the lookups with at() below would throw for a kind that no word
        // reached.
        ASSERT_EQ(found.count(kind), 1u);
        EXPECT_EQ(found.at(kind).size(), 1u);
        // Gives the end iterator when the kind's words and the near misses have nothing in common.
        EXPECT_EQ(
            std::find_first_of(found.at(kind).begin(), found.at(kind).end(), near_misses.begin(), near_misses.end()),
            found.at(kind).end());
    }

    // The search above shares the process-wide numbering, so the steps below start afresh.
    reset_line_numbering();
    std::vector<step> steps;
    for (const auto &[kind, words] : found) {
        steps.push_back({ TDC, words.front() + " 1.2 text", kind, 0, "" });
        steps.push_back({ RIO2, words.front(), kind, 0, "" });
    }
    run(steps);
    // The "O1" lines are the proof that nothing was counted: had one header line moved a counter,
    // it would stand at 2 or more here and "O1" would be reported.
    run({
        { TDC, "E10 1.2", NN_VERTEST, 0, "" },
        { TDC, "O1 svc", NN_OPERATION, 1, "svc" },
        { RIO2, "O1 svc", NN_OPERATION, 1, "svc" },
    });
}

TEST_F(LineKinds, CZeroIsACommentInTheResultsOnly)
{
    // In "C0x text" the first word is not the code, so the letter decides. The digits stop at the
    // "x", giving number 0, and comments are accepted whatever the counter says.
    run({
        { TDC, "C0 -RA=TEST", NN_COMMANDE, 0, "" },
        { RIO2, "C0 -RA=TEST", NN_COMMANDE, 0, "" },
        { MDT, "C0 -RA=TEST", NN_COMMANDE, 0, "" },
        { RIO, "C0 a results comment", NN_COMMENT, 0, "a results comment" },
        { RIO, "C0", NN_COMMENT, 0, "" },
        // Not the header code: the comment letter followed by the number 0.
        { TDC, "C0x text", NN_COMMENT, 0, "text" },
    });
}

TEST_F(LineKinds, DIsACoverageCheckInTheTdcAndADurationElsewhere)
{
    // The coverage check counts, so repeating "D1" meets a counter of 2. A duration such as "D3"
    // does not match the counter 0 either, but is let through without a message, and the "O1"
    // after it still fits.
    run({
        { TDC, "D1 2 name", NN_COVERAGE, 1, "" },
        { TDC, "D1 2 name", NN_COVERAGE, 1, "", syntax_warning("D1 2 name") },
        { RIO, "D0 12.5", NN_DUREE_TEST, 0, "" },
        { RIO, "D3 12.5", NN_DUREE_TEST, 3, "" },
        { RIO2, "D1 1", NN_DUREE_TEST, 1, "" },
        { MDT, "D1 1", NN_DUREE_TEST, 1, "" },
        // Durations do not count.
        { RIO2, "O1 svc", NN_OPERATION, 1, "svc" },
    });
}

TEST_F(LineKinds, EveryLetterHasItsKind)
{
    // "E" and "H" are missing because they have a meaning only as part of a whole header code.
    const struct {
        char letter;
        line_kind kind;
    } letters[] = {
        { 'M', NN_STUB },
        { 'L', NN_PARAMSTUB },
        { 'O', NN_OPERATION },
        { 'T', NN_TEST },
        { 'R', NN_REPEAT },
        { 'V', NN_VAR },
        { 'N', NN_INIT },
        { 'A', NN_ARRAY },
        { 'F', NN_FAMILLY },
        { 'S', NN_SERVICE },
        { 'I', NN_INSERT },
        { 'C', NN_COMMENT },
        { 'X', NN_COMMENT },
        { 'Q', NN_REQUIREMENT },
        { 'P', NN_STRUCT },
        { 'U', NN_USE },
        { 'B', NN_BLOC },
        { 'W', NN_EXCEPTION },
        { 'D', NN_DUREE_TEST },
        { 'K', NN_ARRAYADA95 },
        { 'G', NN_SGDB },
        { 'J', NN_CONSTLEARN },
    };
    for (const auto &entry : letters) {
        SCOPED_TRACE(std::string(1, entry.letter));
        // Needed between letters: the "M" line opens a stub block, and "T" and "N" lines change
        // the base or leave a re-base pending.
        reset_line_numbering();
        testing::internal::CaptureStderr();
        // The RIO context accepts a first line numbered 12 for any of these letters, "M" included,
        // so silence can be expected throughout. In the MDT, "M12" would be checked against a stub
        // count of 1.
        const classified_line got = classify_line(std::string(1, entry.letter) + "12 text", RIO);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(got.kind, entry.kind);
        EXPECT_EQ(got.number, 12);
    }
}

TEST_F(LineKinds, UnknownFirstCharactersAreInconsistentLines)
{
    // The whole first word is compared, so a word starting with "E1" is no header code however
    // long it runs. The message must also carry the line uncut.
    const std::string long_word = "E1" + std::string(30000, 'x');
    // Nothing is skipped or converted before the first character is looked at: a leading blank or
    // a lower-case letter makes the line unknown.
    run({
        { TDC, "Z1 x", NN_DEFAULT, 0, "", inconsistent_line("Z1 x") },
        { TDC, "t1 lower case", NN_DEFAULT, 0, "", inconsistent_line("t1 lower case") },
        { TDC, "E1x host", NN_DEFAULT, 0, "", inconsistent_line("E1x host") },
        { TDC, "E18 x", NN_DEFAULT, 0, "", inconsistent_line("E18 x") },
        { TDC, "E01", NN_DEFAULT, 0, "", inconsistent_line("E01") },
        { RIO, "H1 x", NN_DEFAULT, 0, "", inconsistent_line("H1 x") },
        { RIO, "E", NN_DEFAULT, 0, "", inconsistent_line("E") },
        { MDT, " T1 x", NN_DEFAULT, 0, "", inconsistent_line(" T1 x") },
        { MDT, "1 x", NN_DEFAULT, 0, "", inconsistent_line("1 x") },
        { RIO2, "", NN_DEFAULT, 0, "", inconsistent_line("") },
        { TDC, long_word, NN_DEFAULT, 0, "", inconsistent_line(long_word) },
        // Comment lines that came through the look-ahead mean nothing.
        { TDC, "* comment", NN_DEFAULT, 0, "" },
        { TDC, "*1 x", NN_DEFAULT, 0, "" },
        { RIO, "*", NN_DEFAULT, 0, "" },
        // None of them was counted.
        { TDC, "O1 svc", NN_OPERATION, 1, "svc" },
    });
}

TEST_F(LineKinds, ALetterWithoutADigitHasNoNumberAndNoRest)
{
    // The classifier returns before it touches any state, so "Mx 1" opens no block and the closing
    // "O1" is still the first counted line.
    run({
        { TDC, "Tx name", NN_TEST, 0, "", syntax_warning("Tx name") },
        { TDC, "T", NN_TEST, 0, "", syntax_warning("T") },
        { TDC, "O svc", NN_OPERATION, 0, "", syntax_warning("O svc") },
        { RIO, "V|1 x", NN_VAR, 0, "", syntax_warning("V|1 x") },
        { RIO, "Mx 1", NN_STUB, 0, "", syntax_warning("Mx 1") },
        { MDT, "M", NN_STUB, 0, "", syntax_warning("M") },
        { TDC, "O1 svc", NN_OPERATION, 1, "svc" },
    });
    // The "M" line without a digit was turned away before the stub count could rise.
    EXPECT_EQ(mdt_stub_count(), 0);
}

TEST_F(LineKinds, LongRestsAreKeptWhole)
{
    const std::string text(100000, 'a');
    // Only the blanks at the end of the comment are trimmed. The comment does not count, so "O1"
    // is still in sequence.
    run({
        { TDC, "C1 " + text + "  ", NN_COMMENT, 1, text },
        { TDC, "O1 " + text, NN_OPERATION, 1, text },
    });
}

// The view form gives what classify_line gives, with the rest pointing into the classified line
// itself; both move the numbering on alike.
TEST_F(LineKinds, TheViewFormRestsInsideTheLine)
{
    const struct {
        numbering_context context;
        std::string line;
        line_kind kind;
        int number;
        // Index in the line of the rest's first character. In the "V3|2" line the first space is
        // at 4, a tab and another space follow, and the rest begins at 7.
        size_t rest_offset;
        std::string_view rest;
    } cases[] = {
        { RIO, "T3", NN_TEST, 3, 0, "" },
        { RIO, "V3|2 \t 42.5 RA=T \t", NN_VAR, 3, 7, "42.5 RA=T" },
        { RIO, "C3 obtained after the first call", NN_COMMENT, 3, 3, "obtained after the first call" },
        { RIO, "M2 1", NN_STUB, 2, 3, "1" },
        { RIO, "V0 4 RA=T", NN_VAR, 0, 3, "4 RA=T" },
        { RIO, "M0", NN_ENDSTUB, 0, 0, "" },
        { RIO, "E1 machine", NN_NOMMACHINE, 0, 0, "" },
    };
    // Taken by reference and classified without a copy, so the returned view must point into the
    // table's own string, which outlives it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const classified_view got = classify_line_view(c.line, c.context);
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(got.number, c.number);
        EXPECT_EQ(got.rest, c.rest);
        // An empty rest may be a default view that points nowhere, so its position is not
        // compared.
        if (!c.rest.empty()) {
            EXPECT_EQ(got.rest.data(), c.line.data() + c.rest_offset);
        }
    }
    EXPECT_FALSE(in_stub_block());
    // "T3" set the base, and neither the stub block nor the header line after it changed it.
    EXPECT_EQ(rio_test_base(), 3);
}

} // namespace
