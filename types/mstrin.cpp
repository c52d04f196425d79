#include "types/mstrin.h"

#include "diagnostics/ferror.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

namespace
{

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Value of a hexadecimal digit, or -1.
int hex_digit(char c)
{
    if (is_digit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The word both conversions read: the first word of the working copy. The working copy is the text's
// first text_work_max bytes; the word is a view into the caller's text, so nothing is copied at all.
// A word that does not start with a digit ends the run, naming the text exactly as the caller gave it.
std::string_view number_word(std::string_view text)
{
    std::string_view word = text.substr(0, std::min(text.size(), text_work_max));
    size_t first = 0;
    while (first < word.size() && is_blank(word[first]))
        ++first;
    word.remove_prefix(first);
    size_t end = 0;
    while (end < word.size() && !is_blank(word[end]))
        ++end;
    word = word.substr(0, end);
    if (word.empty() || !is_digit(word.front()))
        msg_system("TRFSTRINT", text);
    return word;
}

bool is_hexadecimal_word(std::string_view word) { return word.back() == 'H' || word.back() == 'h'; }

// The value of the digits of `base` (10 or 16) at the start of `word`, each step value * base + digit,
// up to the first character that is not such a digit. The arithmetic is Number's own: unsigned
// integers wrap, doubles round.
template <class Number> Number leading_digits_value(std::string_view word, int base)
{
    Number value = 0;
    for (char c : word) {
        const int digit = hex_digit(c);
        if (digit < 0 || digit >= base)
            break;
        value = value * Number(base) + Number(digit);
    }
    return value;
}

// Is `text` a pointer anywhere into the buffer of `destination`, its terminating NUL included? Such a
// text would change, or be freed by a reallocation, while it is being copied. std::less gives a total
// order even on pointers into unrelated objects.
bool lies_in(const char *text, const std::string &destination)
{
    const char *begin = destination.data();
    const char *end = begin + destination.capacity();
    return !std::less<const char *>()(text, begin) && !std::less<const char *>()(end, text);
}

// Shared by xstrcpy and xstrcat: `routine` names the caller in the reports, `start` is where writing
// begins. Every text is checked before the destination changes, so no check can come too late.
std::string *bounded_copy(
    const char *routine, std::string *destination, size_t start, std::initializer_list<const char *> texts)
{
    if (destination == nullptr)
        msg_system("ERRINTFCT", std::string(routine) + " (2)");
    for (const char *text : texts) {
        if (text == nullptr)
            break;
        if (lies_in(text, *destination))
            msg_system("ERRINTFCT", routine);
    }
    destination->resize(std::min(start, destination->size()));
    for (const char *text : texts) {
        if (text == nullptr || destination->size() >= text_work_max)
            break;
        destination->append(text, strnlen(text, text_work_max - destination->size()));
    }
    return destination;
}

} // namespace

std::string_view trim_view(std::string_view source)
{
    size_t first = 0;
    while (first < source.size() && is_blank(source[first]))
        ++first;
    size_t last = source.size();
    while (last > first && is_blank(source[last - 1]))
        --last;
    return source.substr(first, last - first);
}

std::string trim(std::string_view source) { return std::string(trim_view(source)); }

std::string substring(std::string_view source, int start, int length)
{
    // Worked in 64 bits so that start + length cannot overflow.
    const int64_t from = std::max<int64_t>(start, 1);
    const int64_t to = std::min<int64_t>(int64_t(start) + length, int64_t(source.size()) + 1);
    if (to <= from)
        return std::string();
    return std::string(source.substr(size_t(from - 1), size_t(to - from)));
}

int find_text(std::string_view text, std::string_view pattern)
{
    if (text.empty())
        return -1;
    if (pattern.empty())
        return 0;
    const size_t position = find_word(text, pattern);
    return position == std::string_view::npos ? -1 : int(position);
}

int split_at(std::string_view source, std::string_view separator, std::string &before, std::string &after)
{
    // Both pieces are built before either output changes: the source may be a view of one of them.
    const int position = find_text(source, separator);
    if (position < 0) {
        std::string whole(source);
        before.clear();
        after = std::move(whole);
        return 0;
    }
    std::string head(source.substr(0, size_t(position)));
    std::string tail(source.substr(size_t(position) + separator.size()));
    before = std::move(head);
    after = std::move(tail);
    return 1;
}

void to_upper(std::string &text)
{
    for (char &c : text) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
}

int text_to_int(std::string_view text)
{
    std::string_view word = number_word(text);
    // Unsigned arithmetic wraps by definition; the conversion back to int is modular as well.
    int base = 10;
    if (is_hexadecimal_word(word)) {
        word.remove_suffix(1);
        base = 16;
    }
    return int32_t(leading_digits_value<uint32_t>(word, base));
}

double text_to_real(std::string_view text, int &digit_count)
{
    std::string_view word = number_word(text);
    digit_count = 0;
    if (is_hexadecimal_word(word)) {
        word.remove_suffix(1);
        return leading_digits_value<double>(word, 16);
    }
    double value = 0;
    // The divisor stays 0 until a separator sets it to 1, so digits before the separator do not count;
    // a further separator sets it back to 1 without resetting the count.
    // After some 308 digits of fraction the value and the divisor would both become infinite and their
    // quotient not a number; from the digit that would overflow either of them on, digits are only
    // counted, since they lie far below what a double can resolve beside the digits already read.
    constexpr double scale_limit = std::numeric_limits<double>::max() / 10;
    double divisor = 0;
    for (char c : word) {
        if (is_digit(c)) {
            if (divisor != 0 && (divisor > scale_limit || value > scale_limit)) {
                ++digit_count;
                continue;
            }
            value = value * 10 + (c - '0');
            divisor *= 10;
            if (divisor != 0)
                ++digit_count;
        } else if (c == '.' || c == ',') {
            divisor = 1;
        } else {
            break;
        }
    }
    return divisor != 0 ? value / divisor : value;
}

std::string *xstrcpy(std::string *destination, std::initializer_list<const char *> texts)
{
    return bounded_copy("xstrcpy", destination, 0, texts);
}

std::string *xstrcat(std::string *destination, std::initializer_list<const char *> texts)
{
    return bounded_copy("xstrcat", destination, destination == nullptr ? 0 : destination->size(), texts);
}

std::string &copy_text(std::string &destination, std::string_view source)
{
    destination.assign(source);
    return destination;
}

int leading_integer(std::string_view text)
{
    // Line and variable numbers: a few digits, then a separator. Up to nine digits cannot reach the
    // limits, so they are read without the checks.
    if (!text.empty() && is_digit(text[0])) {
        std::uint32_t value = 0;
        size_t at = 0;
        for (; at < text.size() && at < 9 && is_digit(text[at]); ++at)
            value = value * 10 + std::uint32_t(text[at] - '0');
        if (at == text.size() || !is_digit(text[at]))
            return int(value);
    }
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    // Accumulated as a negative number so that the lowest value is reached exactly; past the limit the
    // digits only keep it there.
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    std::int64_t value = 0;
    for (; at < text.size() && is_digit(text[at]); ++at)
        value = std::max(lowest, value * 10 - (text[at] - '0'));
    if (!negative)
        value = std::min<std::int64_t>(-value, std::numeric_limits<std::int32_t>::max());
    return int(value);
}
