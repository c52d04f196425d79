// The texts of the results of one pass of a test: values, bounds and initial values, kept until the
// pass is reported and then given back all at once.
#pragma once

#include "types/tbsymb.h"

#include <string_view>

/// A symbol for `text` among the texts of the current pass. Within a pass equal texts give equal
/// symbols, and a text is cut at its first NUL byte, as with `intern`; but the symbols are not the
/// process table's (the same text may have another symbol there) and stay valid only until
/// `release_pass_texts`. The results of every execution are new texts when values differ from run to
/// run: kept in the process table they would make the memory grow with the executions.
[[nodiscard]] symbol pass_intern(std::string_view text);

/// Ends the pass: every symbol `pass_intern` gave since the last call is invalid from here on, and its
/// storage serves the next pass. Builds with AddressSanitizer mark the storage unreadable until it is
/// handed out again, so that a symbol kept past its pass is reported where it is read.
void release_pass_texts();

/// Number of texts the current pass holds (for the tests).
[[nodiscard]] std::size_t pass_text_count();
