// Text helpers on byte texts (trim, cut, find, split, upper-case, bounded copy) and field conversions.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

/// Longest text the conversions and the bounded copies work on.
constexpr size_t text_work_max = 24576;

/// The source without leading and trailing blanks (space and tab).
std::string trim(std::string_view source);

/// At most `length` characters of `source` from position `start` (1 for the first character).
std::string substring(std::string_view source, int start, int length);

/// 0-based position of the first occurrence of `pattern` in `text`, or -1. An empty pattern is found at
/// 0 in a non-empty text; nothing is found in an empty text.
int find_text(std::string_view text, std::string_view pattern);

/// 1 when `separator` occurs: `before` gets the text up to its first occurrence, `after` the rest
/// behind it. 0 otherwise: `before` empty, `after` the whole source.
int split_at(std::string_view source, std::string_view separator, std::string &before, std::string &after);

/// Upper-cases a-z in place; every other byte stays.
void to_upper(std::string &text);

/// The integer of the text's first word, decimal or (last character "H"/"h") hexadecimal, 32-bit
/// wrapping. A word that does not start with a digit is the system error TRFSTRINT (the run ends).
int text_to_int(std::string_view text);

/// The real value of the text's first word and the number of digits after its decimal separator
/// ("." or ","). TRFSTRINT as for text_to_int.
double text_to_real(std::string_view text, int &digit_count);

/// Copies the texts one after the other into `destination` (xstrcpy) or behind its current contents
/// (xstrcat), at most text_work_max characters in all; longer results are cut without a report.
/// A null destination, or a text that lies inside the destination itself, is the system error
/// ERRINTFCT ("xstrcpy (2)" / "xstrcpy", "xstrcat (2)" / "xstrcat"). Returns the destination.
std::string *xstrcpy(std::string *destination, std::initializer_list<const char *> texts);
std::string *xstrcat(std::string *destination, std::initializer_list<const char *> texts);

/// Plain copy of `source` into `destination`; returns the destination.
std::string &copy_text(std::string &destination, std::string_view source);
