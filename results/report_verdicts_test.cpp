// Accounting of finished executions into their service and the run totals, folding, and the decimal
// comparison of the strict second-execution check.
#include "results/report_verdicts.h"

#include "results/report_rio_test_support.h"

#include <gtest/gtest.h>

namespace
{

using ExecutionAccounting = results_reader_test;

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

std::string failed_names(const report_node *service)
{
    std::string text;
    for (const report_node *failed = service->service.failed_tests.first; failed != nullptr; failed = failed->next)
        text += rio_text_of(failed->name) + ";";
    return text;
}

std::string families(const report_node *service)
{
    std::string text;
    for (const rio_node *family = service->service.families.first; family != nullptr; family = family->next)
        text += rio_text_of(family->text) + "=" + std::to_string(family->key) + ";";
    return text;
}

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
        for (report_node *failed = service->service.failed_tests.first; failed != nullptr;) {
            report_node *following = failed->next;
            destroy_report_node(failed);
            failed = following;
        }
        for (rio_node *family = service->service.families.first; family != nullptr;) {
            rio_node *following = family->next;
            destroy_rio_node(family);
            family = following;
        }
    }
    service->service = service_part {};
}

TEST_F(ExecutionAccounting, FamiliesCountTheExecutionsOfTheirTests)
{
    test->test.family = intern("stack");
    for (int i = 0; i < 3; ++i)
        account_execution(test);
    test->test.family = nullptr;
    account_execution(test);
    test->test.family = intern("queue");
    account_execution(test);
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
    EXPECT_EQ(counters_text(test), "correct=0 vars=0 checks=0 exceptions=1");
    test->test.exec_name = intern("Push_2");
    account_execution(test);
    EXPECT_EQ(totals(service), "nonempty=0 empty=1 correct=0 incorrect=1 all=0");
    EXPECT_EQ(failed_names(service), "Push_2;");
}

TEST_F(ExecutionAccounting, ATestWithoutServiceCountsIntoTheHeader)
{
    test->parent = nullptr;
    test->test.correct = 0;
    account_execution(test);
    EXPECT_EQ(totals(header), "nonempty=1 empty=0 correct=0 incorrect=1 all=0");
    EXPECT_EQ(totals(service), "nonempty=0 empty=0 correct=0 incorrect=0 all=1");
    test->parent = service;
    account_execution(nullptr);
}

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

} // namespace
