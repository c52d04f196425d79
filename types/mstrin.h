// Text helpers on byte texts (trim, cut, find, split, upper-case, bounded copy) and field conversions.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

/// Longest text the conversions and the bounded copies work on.
constexpr size_t text_work_max = 24576;

/// Blanks are the space and the tab character, nothing else; texts are plain bytes.

/// The source without leading and trailing blanks. A text of blanks only gives the empty text.
[[nodiscard]] std::string trim(std::string_view source);

/// `trim` as a view into the source, for readers that only look at the text or intern it.
[[nodiscard]] std::string_view trim_view(std::string_view source);

/// At most `length` characters of `source` from position `start` (1 for the first character); copying
/// also stops at the end of the source. Positions before the first character hold nothing, so a start
/// below 1 only shortens the piece, and a start behind the end or a length below 1 gives the empty text.
[[nodiscard]] std::string substring(std::string_view source, int start, int length);

/// Position of the first `c` in `text` from `from` on, or npos, as `std::string_view::find`. The
/// readers look for blanks and separators a few characters into short lines, where a plain loop costs
/// less than a call to the library's search.
[[nodiscard]] inline size_t find_char(std::string_view text, char c, size_t from = 0)
{
    for (size_t i = from; i < text.size(); ++i)
        if (text[i] == c)
            return i;
    return std::string_view::npos;
}

/// Position of the first occurrence of `pattern` (a few characters, not empty) in `text`, or npos, as
/// `std::string_view::find`; for the same reason as `find_char`.
[[nodiscard]] inline size_t find_word(std::string_view text, std::string_view pattern)
{
    if (pattern.size() > text.size())
        return std::string_view::npos;
    const size_t last = text.size() - pattern.size();
    for (size_t i = 0; i <= last; ++i) {
        if (text[i] != pattern[0])
            continue;
        size_t k = 1;
        while (k < pattern.size() && text[i + k] == pattern[k])
            ++k;
        if (k == pattern.size())
            return i;
    }
    return std::string_view::npos;
}

/// 0-based position of the first occurrence of `pattern` in `text`, or -1. An empty pattern is found at
/// 0 in a non-empty text; nothing is found in an empty text.
[[nodiscard]] int find_text(std::string_view text, std::string_view pattern);

/// 1 when `separator` occurs: `before` gets the text up to its first occurrence, `after` the rest
/// behind it. 0 otherwise: `before` empty, `after` the whole source. The separator itself belongs to
/// neither piece. `source` may view `before` or `after`.
int split_at(std::string_view source, std::string_view separator, std::string &before, std::string &after);

/// Upper-cases a-z in place; every other byte stays (no locale is consulted).
void to_upper(std::string &text);

/// The conversions read only the first text_work_max bytes of their text: whatever lies behind them is
/// ignored, as if the text ended there. Of those bytes, leading blanks are skipped and only the first
/// word (up to the next blank) counts. A word that does not start with a digit 0-9 (an empty text, a
/// sign, a letter) is the system error TRFSTRINT with the whole text as given as its argument: the run
/// ends with exit status 9.

/// The integer of the text's first word: hexadecimal when its last character is "H" or "h", decimal
/// otherwise; the first character that is not a digit of the base ends the number. 32-bit arithmetic,
/// wrapping without a report.
[[nodiscard]] int text_to_int(std::string_view text);

/// The number at the start of `text` as the C library's atoi reads it: leading white space, an
/// optional sign, then the digits up to the first other character ("12_5" gives 12, "3.7" gives 3,
/// "x" gives 0). Values beyond 32 bits stop at the nearest limit instead of overflowing. Never reports.
[[nodiscard]] int leading_integer(std::string_view text);

/// The real value of the text's first word and in `digit_count` the number of digits after its decimal
/// separator ("." or ","); a hexadecimal word (as for text_to_int) gives a count of 0. A second
/// separator starts the fraction again while the count goes on, so "1.2.3" gives 12.3 with count 2.
/// TRFSTRINT as for text_to_int.
[[nodiscard]] double text_to_real(std::string_view text, int &digit_count);

/// Copies the texts one after the other into `destination` (xstrcpy) or behind its current contents
/// (xstrcat), at most text_work_max characters in all; longer results are cut without a report, and a
/// destination already that long is left as it is by xstrcat. A null text ends the list: the texts after
/// it are ignored. A null destination, or a text that lies anywhere inside the destination's own buffer,
/// is the system error ERRINTFCT ("xstrcpy (2)" / "xstrcpy", "xstrcat (2)" / "xstrcat"), reported before
/// the destination is touched. Returns the destination.
std::string *xstrcpy(std::string *destination, std::initializer_list<const char *> texts);
std::string *xstrcat(std::string *destination, std::initializer_list<const char *> texts);

/// Plain copy of `source` into `destination`; returns the destination.
std::string &copy_text(std::string &destination, std::string_view source);
