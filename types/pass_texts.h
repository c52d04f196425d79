// The texts of the results of one pass of a test: values, bounds and initial values, kept until the
// pass is reported and then given back all at once.
#pragma once

#include "types/tbsymb.h"

#include <cstddef>
#include <string_view>

/// A symbol for `text` among the texts of the current pass. Within a pass equal texts give equal
/// symbols, and a text is cut at its first NUL byte, as with `intern`; but the symbols are not the
/// process table's (the same text may have another symbol there) and stay valid only until the end of
/// the pass (`end_pass_texts`, `release_pass_texts`). The results of every execution are new texts
/// when values differ from run to run: kept in the process table they would make the memory grow with
/// the executions.
[[nodiscard]] symbol pass_intern(std::string_view text);

/// Ends the pass: every symbol `pass_intern` gave since the last call is invalid from here on, and its
/// storage serves the next pass. Builds with AddressSanitizer mark the storage unreadable until it is
/// handed out again, so that a symbol kept past its pass is reported where it is read.
void release_pass_texts();

/// Called at the end of every pass, once the pass's values are reported and cleared from the tree.
/// While the store is small its texts stay, so that values repeating from pass to pass are found
/// again instead of made anew; once it holds more than `pass_texts_kept` bytes they are released
/// (release_pass_texts). Whoever holds a symbol of `pass_intern` must therefore let go of it by the end
/// of its pass. Builds with AddressSanitizer release at every pass end, so that a symbol kept too long
/// is caught by every test that keeps one.
void end_pass_texts();

/// Bytes of texts the store may hold from pass to pass before `end_pass_texts` releases them.
constexpr std::size_t pass_texts_kept = std::size_t(1) << 20;

/// Number of texts the store holds (for the tests).
[[nodiscard]] std::size_t pass_text_count();
