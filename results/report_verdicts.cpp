#include "results/report_verdicts.h"

#include "diagnostics/i18nerrgest.h"
#include "results/report_cursors.h"
#include "results/report_rio_values.h"
#include "results/report_run_state.h"
#include "types/mfmath.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace
{

// The decimal number of a value text with its sign: the conversion itself reads a leading sign as the
// end of the number, which would make every negative value zero.
// Blanks around a value text are no part of its number: parameter values are stored untrimmed.
std::string_view without_blanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// A decimal number as the conversion reads it, whole: an optional sign, digits with at most one ".",
// at least one digit, and an optional exponent of "e" or "E", an optional sign and digits. Anything
// else would convert to a number it does not spell ("abc" to zero), so such texts are compared as texts.
bool is_decimal_number(std::string_view text)
{
    text = without_blanks(text);
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == text.size();
}

preal signed_decimal(std::string_view text)
{
    text = without_blanks(text);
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

// Converting a float text costs a multi-precision division per fraction digit, and the strict check
// converts both texts of every float value that differs between the executions. Value texts repeat
// within a campaign, so conversions are kept per text in a table of fixed size (a slot is simply
// overwritten by the next text that lands on it: the memory does not grow with the run). The key is the
// text itself, not its symbol: the symbols of values last one pass only. Texts longer than a slot
// holds are converted every time. A conversion that reported anything is not kept, so that every
// later conversion of the text reports again.
struct decimal_memo {
    std::uint8_t length = 0;
    bool used = false;
    char text[46] = {};
    preal value {};
};
constexpr std::size_t decimal_memo_slots = 4096;
std::array<decimal_memo, decimal_memo_slots> decimal_memos {};

preal memoised_decimal(symbol text)
{
    const std::string_view view = symbol_view(text);
    decimal_memo *slot = nullptr;
    if (text != nullptr && view.size() <= sizeof decimal_memo::text) {
        slot = &decimal_memos[std::hash<std::string_view> {}(view) % decimal_memo_slots];
        if (slot->used && slot->length == view.size() && view.compare(0, view.size(), slot->text, slot->length) == 0)
            return slot->value;
    }
    const int errors = error_count();
    const int warnings = warning_count();
    const preal value = signed_decimal(symbol_text(text));
    if (slot != nullptr && errors == error_count() && warnings == warning_count()) {
        slot->used = true;
        slot->length = std::uint8_t(view.size());
        view.copy(slot->text, view.size());
        slot->value = value;
    }
    return value;
}

} // namespace

int compare_decimal_symbols(symbol a, symbol b)
{
    const int order = compare_preal(memoised_decimal(a), memoised_decimal(b));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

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
    if (value_type_kind(terminal) == N__FLOAT_TYPE && first != nullptr && second != nullptr
        && is_decimal_number(symbol_text(first)) && is_decimal_number(symbol_text(second)))
        return compare_decimal_symbols(first, second) != 0;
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
            append_failed_execution(service, t.exec_name);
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
