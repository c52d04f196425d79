// Accounting of finished executions into their service and the run totals, folding, and the decimal
// comparison of the strict second-execution check.
#include "results/report_verdicts.h"

#include "results/report_rio_test_support.h"

#include <gtest/gtest.h>

namespace
{

using ExecutionAccounting = results_reader_test;

// Service and header hold the same five counters in different structures. Printing both in one
// format lets a single expected text check that an execution was counted alike in each.
std::string totals(const report_node *node)
{
    const auto text = [](std::int32_t nonempty, std::int32_t empty, std::int32_t correct, std::int32_t incorrect,
                          std::int32_t all) {
        return "nonempty=" + std::to_string(nonempty) + " empty=" + std::to_string(empty) + " correct="
            + std::to_string(correct) + " incorrect=" + std::to_string(incorrect) + " all=" + std::to_string(all);
    };
    if (node->kind == N_HEADER) {
        const header_part &h = node->header;
        return text(h.tests_nonempty, h.tests_empty, h.tests_correct, h.tests_incorrect, h.all_correct);
    }
    const service_part &s = node->service;
    return text(s.tests_nonempty, s.tests_empty, s.tests_correct, s.tests_incorrect, s.all_correct);
}

// Writes a name as often as its record counts, so the result is the plain sequence of failed
// executions, however they were folded into records.
std::string failed_names(const report_node *service)
{
    std::string text;
    for (const failed_record *failed = service->service.failed_tests.first; failed != nullptr; failed = failed->next)
        for (std::int32_t i = 0; i < failed->count; ++i)
            text += rio_text_of(failed->exec_name) + ";";
    return text;
}

// `key` holds the number of executions of the family. The records stand in the order in which
// their families first appeared.
std::string families(const report_node *service)
{
    std::string text;
    for (const rio_node *family = service->service.families.first; family != nullptr; family = family->next)
        text += rio_text_of(family->text) + "=" + std::to_string(family->key) + ";";
    return text;
}

// Emptiness and correctness are counted separately, with one exception: a correct empty execution
// raises no `tests_correct`, hence "empty=1 correct=0 incorrect=0". An incorrect empty one raises
// both `tests_empty` and `tests_incorrect`.
TEST_F(ExecutionAccounting, EachExecutionCountsAsEmptyOrNonEmptyAndCorrectOrIncorrect)
{
    const struct {
        int empty;
        int correct;
        const char *totals;
        const char *failed;
    } cases[] = {
        { 1, 1, "nonempty=0 empty=1 correct=0 incorrect=0 all=1", "" },
        { 1, 0, "nonempty=0 empty=1 correct=0 incorrect=1 all=0", "Push_1;" },
        { 0, 1, "nonempty=1 empty=0 correct=1 incorrect=0 all=1", "" },
        { 0, 0, "nonempty=1 empty=0 correct=0 incorrect=1 all=0", "Push_1;" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.empty) + std::to_string(c.correct));
        service->service = service_part {};
        // Accounting only ever clears `all_correct`, so it must start at 1 in every round, here
        // and in the header, or one failed row would spoil the rows behind it.
        service->service.all_correct = 1;
        header->header.tests_nonempty = header->header.tests_empty = 0;
        header->header.tests_correct = header->header.tests_incorrect = 0;
        header->header.all_correct = 1;
        test->test.empty = c.empty;
        test->test.correct = c.correct;
        test->test.exec_name = intern("Push_1");
        EXPECT_EQ(console_of([&] { account_execution(test); }), "");
        EXPECT_EQ(totals(service), c.totals);
        EXPECT_EQ(totals(header), c.totals);
        EXPECT_EQ(failed_names(service), c.failed);
        // The failed records and the families must be given back before the next round overwrites
        // the service part, which holds the only pointers to the lists.
        release_failed_records(service);
        for (rio_node *family = service->service.families.first; family != nullptr;) {
            // Read before the node is destroyed, since its link may not be used afterwards.
            rio_node *following = family->next;
            destroy_rio_node(family);
            family = following;
        }
    }
    // The list ends still point to the family nodes just destroyed; clearing the part leaves none
    // of them behind in the fixture's service.
    service->service = service_part {};
}

TEST_F(ExecutionAccounting, FamiliesCountTheExecutionsOfTheirTests)
{
    test->test.family = intern("stack");
    for (int i = 0; i < 3; ++i)
        account_execution(test);
    // A test without a family is counted too, in a record of its own whose text is null.
    test->test.family = nullptr;
    account_execution(test);
    test->test.family = intern("queue");
    account_execution(test);
    // Families are matched by symbol, and interning the same text gives the same symbol. The count
    // of the first record therefore goes from 3 to 4, and no second "stack" is appended.
    test->test.family = intern("stack");
    account_execution(test);
    EXPECT_EQ(families(service), "stack=4;(null)=1;queue=1;");
    EXPECT_EQ(service->service.families.first->next->text, nullptr);
    EXPECT_EQ(totals(service), "nonempty=6 empty=0 correct=6 incorrect=0 all=1");
}

TEST_F(ExecutionAccounting, AnEmptyTestWithAnExceptionIsEmptyAndIncorrect)
{
    test->test.empty = 1;
    EXPECT_EQ(read_rio("T3\nW9 boom\n"), "");
    // The exception alone has made the test incorrect; no variable or check was counted.
    EXPECT_EQ(counters_text(test), "correct=0 vars=0 checks=0 exceptions=1");
    test->test.exec_name = intern("Push_2");
    account_execution(test);
    EXPECT_EQ(totals(service), "nonempty=0 empty=1 correct=0 incorrect=1 all=0");
    EXPECT_EQ(failed_names(service), "Push_2;");
}

TEST_F(ExecutionAccounting, ConsecutiveFailuresOfOneNameShareOneCountedRecord)
{
    // The list keeps the order of the failed executions; only a run of the same name is folded.
    test->test.correct = 0;
    for (const char *name : { "Push_1", "Push_1", "Push_1", "Pop_1", "Push_1", "Push_1" }) {
        test->test.exec_name = intern(name);
        account_execution(test);
    }
    // The correct execution adds no record and does not restore `all_correct`: the totals end at 7
    // non-empty, 6 incorrect, 1 correct and all=0.
    test->test.correct = 1;
    account_execution(test);
    EXPECT_EQ(failed_names(service), "Push_1;Push_1;Push_1;Pop_1;Push_1;Push_1;");
    std::string records;
    for (const failed_record *failed = service->service.failed_tests.first; failed != nullptr; failed = failed->next)
        records += rio_text_of(failed->exec_name) + "*" + std::to_string(failed->count) + ";";
    EXPECT_EQ(records, "Push_1*3;Pop_1*1;Push_1*2;");
    // `last` has to be the record being counted up, because the next failure is compared with that
    // one only.
    EXPECT_EQ(service->service.failed_tests.last->count, 2);
    EXPECT_EQ(totals(service), "nonempty=7 empty=0 correct=1 incorrect=6 all=0");

    // Released records are handed out again, reset.
    release_failed_records(service);
    EXPECT_EQ(service->service.failed_tests.first, nullptr);
    EXPECT_EQ(service->service.failed_tests.last, nullptr);
    append_failed_execution(service, intern("Top_1"));
    append_failed_execution(nullptr, intern("Top_1"));
    EXPECT_EQ(failed_names(service), "Top_1;");
    // A reused record must not keep the link from its former list, or the old failures would
    // reappear behind Top_1.
    EXPECT_EQ(service->service.failed_tests.first->next, nullptr);
}

TEST_F(ExecutionAccounting, ATestWithoutServiceCountsIntoTheHeader)
{
    // Without a parent there is no service to lead to the header, so the one in `cursors.header`
    // is used.
    test->parent = nullptr;
    test->test.correct = 0;
    account_execution(test);
    EXPECT_EQ(totals(header), "nonempty=1 empty=0 correct=0 incorrect=1 all=0");
    EXPECT_EQ(totals(service), "nonempty=0 empty=0 correct=0 incorrect=0 all=1");
    test->parent = service;
    // Null has nothing to count; the call just has to return.
    account_execution(nullptr);
}

// Folding only appends the name and counts it in the test. The totals of 2 at the end come from
// the two accounting calls alone, which also shows that accounting the same test twice counts it
// twice.
TEST_F(ExecutionAccounting, FoldedExecutionsJoinTheCollapsedList)
{
    test->test.exec_name = intern("Push_1");
    fold_execution(test);
    test->test.exec_name = intern("Push_2");
    fold_execution(test);
    fold_execution(nullptr);
    EXPECT_EQ(test->test.collapsed_count, 2);
    ASSERT_NE(test->test.collapsed_first, nullptr);
    EXPECT_EQ(rio_text_of(test->test.collapsed_first->exec_name), "Push_1");
    EXPECT_EQ(rio_text_of(test->test.collapsed_last->exec_name), "Push_2");
    EXPECT_EQ(test->test.collapsed_first->next, test->test.collapsed_last);
    // Folded executions are accounted like the others.
    account_execution(test);
    account_execution(test);
    EXPECT_EQ(totals(service), "nonempty=2 empty=0 correct=2 incorrect=0 all=1");
}

// Here the texts are converted without asking whether they spell a number: "" and "abc" give zero,
// and "1.5x" ends at the x. The strict check of the second execution tests both texts first and
// compares such ones as texts. "-0" equals "0" because the sign is not set on a zero.
TEST_F(ExecutionAccounting, DecimalTextsCompareAsNumbers)
{
    const struct {
        const char *a;
        const char *b;
        int order;
    } cases[] = {
        { "1", "1.0", 0 },
        { "1.5", "1.50", 0 },
        { "150", "1.5e2", 0 },
        { "0.01", "1E-2", 0 },
        { "2", "10", -1 },
        { "10", "2", 1 },
        { "-1.5", "-2.5", 1 },
        { "-2.5", "-1.5", -1 },
        { "-1", "1", -1 },
        { "+3", "3", 0 },
        { "-0", "0", 0 },
        { "", "0", 0 },
        { "abc", "0", 0 },
        { "1.5x", "1.5", 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(compare_decimal_texts(c.a, c.b), c.order);
    }
}

TEST_F(ExecutionAccounting, DecimalSymbolsCompareLikeTheirTexts)
{
    // Every pair, twice over, so that the second round compares kept conversions.
    const char *const texts[] = { "1", "1.0", "-1.5", "-.5", "-0.50", "1.5e2", "150", "2", "10", "", "abc", "+3" };
    // 12 texts make 144 ordered pairs per round, so each text is converted once and then mostly
    // served from its slot, on either side of the comparison.
    for (int round = 0; round < 2; ++round)
        for (const char *a : texts)
            for (const char *b : texts) {
                SCOPED_TRACE(std::string(a) + " " + b + " round " + std::to_string(round));
                EXPECT_EQ(compare_decimal_symbols(intern(a), intern(b)), compare_decimal_texts(a, b));
            }
    // A null symbol reads as the empty text and so as zero: equal to 0 and above -2. It never gets
    // a slot.
    EXPECT_EQ(compare_decimal_symbols(nullptr, intern("0")), 0);
    EXPECT_EQ(compare_decimal_symbols(nullptr, intern("-2")), 1);

    // A text whose conversion reports is reported at every comparison, like the texts themselves are.
    const std::string huge(80, '9');
    const std::string reported = console_of([&] { (void)compare_decimal_texts(huge.c_str(), "1"); });
    // Without a message here the comparisons below would hold for two silent calls and prove
    // nothing.
    ASSERT_NE(reported, "");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // With 80 digits the text is also longer than the 46 characters a slot holds, so it is
        // converted anew in both rounds.
        EXPECT_EQ(console_of([&] { (void)compare_decimal_symbols(intern(huge), intern("1")); }), reported);
    }
}

} // namespace
