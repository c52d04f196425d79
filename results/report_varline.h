// Parsers of the variable lines of the TDC and MDT files (the full form of checked variables, the short
// form of stub parameters) and of the repeat text of an "R" line.
#pragma once

#include "results/report_tree.h"

#include <cstdint>
#include <string_view>

/// The stub parameter of a line of the short form "Vn type 0_NAME name", numbered `number` (the line
/// number the classifier found): a new N_VARLINE with `number`, `type_index` := type and `name` := the
/// text after " 0_NAME " as it stands (not trimmed). Null, with the warning STXERRTDC and the line, when
/// the line has no blank or its remainder has no " 0_NAME "; nothing is created then. A type that does not
/// start with a digit ends the run with TRFSTRINT.
[[nodiscard]] report_node *parse_stub_parameter_line(std::string_view line, std::int32_t number);

/// The checked variable of a line of the full form, numbered `number` (the line number the classifier
/// found):
///     Vn variant w2 type 0_LINE a b 0_NAME name 0_INIT init 0_EV ev
///     Vn variant w2 type 0_LINE a b 0_NAME name 0_INIT init 0_MIN min 0_MAX max
/// A new N_VARLINE with `number`, `type_index` := type, `ptu_position` := (a, b), `name`, `init_text`,
/// `expected_text` := ev or min and, in the range form only, `max_text` := max; the texts as they stand
/// (not trimmed), each ending at the first occurrence of the keyword that follows it. An " 0_EV "
/// anywhere behind " 0_INIT " makes the expected value form, otherwise the range form applies. Null, with the warning
/// STXERRTDC and the line, when a blank or a keyword is missing; nothing is created then. A number field (variant and
/// w2 are read and not kept) that does not start with a digit ends the run with TRFSTRINT, in the order of the fields.
[[nodiscard]] report_node *parse_variable_line(std::string_view line, std::int32_t number);

/// The repeat marker of an "R" line from `text`, the line's text after its first blank, numbered
/// `number`. A new N_REPEAT:
/// - `text` holding "0_LOOP " anywhere: every field 0 (but `number`);
/// - "0_INIT " i j: `init_loop` := i, `has_init` := 1, and j is "0_NO" (`has_init_alt` 0) or an integer
///   (`init_alt` := j, `has_init_alt` := 1); "0_EV " is then looked for only in the text behind j, and
///   not at all when nothing follows j;
/// - "0_EV " e f: `ev_loop` := e, `ev_alt` := f, `has_ev` := 1.
/// Null, with the warning STXERRTDC and the text, when no word follows i. A missing "0_EV ", or one not
/// followed by two words, is the same warning and keeps the node as read so far. A number word that
/// does not start with a digit ends the run with TRFSTRINT.
[[nodiscard]] report_node *parse_repeat_text(std::string_view text, std::int32_t number);
