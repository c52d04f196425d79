#include "results/report_verdicts.h"

#include "results/report_cursors.h"
#include "results/report_rio_values.h"
#include "results/report_run_state.h"
#include "types/mfmath.h"

#include <string_view>

namespace
{

// The decimal number of a value text with its sign: the conversion itself reads a leading sign as the
// end of the number, which would make every negative value zero.
preal signed_decimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    preal value;
    preal_from_text(value, text);
    if (negative && !(value == preal_zero))
        value.sign = 1;
    return value;
}

} // namespace

int compare_decimal_texts(const char *a, const char *b)
{
    const int order = compare_preal(signed_decimal(a), signed_decimal(b));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool second_execution_overturns(const rio_node *terminal, int execution)
{
    if (execution != 2 || !run_state.strict_compare || terminal == nullptr)
        return false;
    const symbol first = terminal->exec[0].value_text;
    const symbol second = terminal->exec[1].value_text;
    if (first == second)
        return false;
    if (value_type_kind(terminal) == N__FLOAT_TYPE && first != nullptr && second != nullptr)
        return compare_decimal_texts(symbol_text(first), symbol_text(second)) != 0;
    return true;
}

void fold_execution(report_node *test)
{
    if (test != nullptr)
        append_collapsed_record(test, test->test.exec_name);
}

void account_execution(report_node *test)
{
    if (test == nullptr)
        return;
    report_node *service = test->parent;
    if (service != nullptr && service->kind != N_SERVICE)
        service = nullptr;
    report_node *header = service != nullptr && service->parent != nullptr ? service->parent : cursors.header;
    service_part *s = service != nullptr ? &service->service : nullptr;
    header_part *h = header != nullptr ? &header->header : nullptr;
    const test_part &t = test->test;

    if (t.empty != 0) {
        if (s != nullptr)
            ++s->tests_empty;
        if (h != nullptr)
            ++h->tests_empty;
    } else {
        if (s != nullptr)
            ++s->tests_nonempty;
        if (h != nullptr)
            ++h->tests_nonempty;
    }

    if (s != nullptr) {
        rio_node *family = s->families.first;
        while (family != nullptr && family->text != t.family)
            family = family->next;
        if (family != nullptr) {
            ++family->key;
        } else {
            family = create_rio_node(N_RIO_COMMENT);
            family->text = t.family;
            family->key = 1;
            append_node(s->families, family);
        }
    }

    if (t.correct == 0) {
        if (s != nullptr) {
            report_node *failed = create_report_node(N_COMMENT);
            failed->name = t.exec_name;
            append_node(s->failed_tests, failed);
            ++s->tests_incorrect;
            s->all_correct = 0;
        }
        if (h != nullptr) {
            ++h->tests_incorrect;
            h->all_correct = 0;
        }
    } else if (t.empty == 0) {
        if (s != nullptr)
            ++s->tests_correct;
        if (h != nullptr)
            ++h->tests_correct;
    }
}
