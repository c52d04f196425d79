// The spelling of values and display names in report records: enumeration literals, characters,
// illegal values, per-iteration pieces, record fields and array indexes.
#pragma once

#include "results/report_tree.h"
#include "types/ddt.h"

#include <string_view>

/// The two classes of a type that change how its values are spelled.
struct type_flags {
    bool enumeration = false;
    bool character = false;
};

/// The class of `type`: character for N__CHAR_TYPE, enumeration for N__ENUM_TYPE, the class of the
/// type they name for N__DERIVED_TYPE and N__FIELD; neither for any other kind, a null type, or a chain
/// of derivations that names no type or loops.
[[nodiscard]] type_flags type_class(const ddt_node *type);

/// Appends the value `text` to the line under assembly. Unchanged unless a flag is set and the text is
/// numeric (an optional "-" and at least one digit, nothing else). Characters: "'A'" for 32 to 126,
/// "Character'val(<text>)" otherwise. Enumerations (reached from `type` through derivations and
/// fields): the literal, or "Illegal value before/between/after ..." for the codes outside the
/// literals; the text unchanged when no enumeration is reached or a literal it needs is missing.
void display_value(std::string_view text, const ddt_node *type, bool enumeration, bool character);

/// Which text of a variable line `display_tdc_value` renders.
enum tdc_text_kind { TDC_INITIAL, TDC_EXPECTED, TDC_MAXIMUM };

/// Appends the initial, expected or maximum text of `varline` (an absent text is empty), spelled by the
/// type of `value` (null: no type). With a repeat marker, the piece of the current test's iteration
/// count for its loop (the last piece when the loop has no record); a text holding "0_NO " becomes
/// "== " and the rest after it.
void display_tdc_value(const report_node *varline, const rio_node *value, tdc_text_kind which);

/// True for the text "0_NO": the test description gives the value as unchanged.
[[nodiscard]] bool is_no_marker(symbol text);

/// Appends the initial part of a variable line's record: "==" when its initial text is "0_NO", else the
/// text as `display_tdc_value` spells it for `value` (null: no type).
void display_tdc_initial(const report_node *varline, const rio_node *value);

/// Appends the expected part of a variable line's record: "???" without an expected text, "==" when it
/// is "0_NO", else the expected text and, when a maximum is given and differs, "<=EV<=" and the maximum,
/// spelled by `display_tdc_value` for `value`.
void display_tdc_expected(const report_node *varline, const rio_node *value);

/// Piece `n` (from 1) of a list separated by " 0_SEP "; the last piece (the whole text without a
/// separator) when `n` is below 1 or above the number of separators.
[[nodiscard]] std::string_view value_piece(std::string_view text, int n);

/// Appends `name` without its trailing groups in parentheses that hold a range "..": "TAB(1..10)" as
/// "TAB", "T(I)(1..3)" as "T(I)".
void strip_range_suffix(std::string_view name);

/// Appends the display name of `value`, a node of the value tree of `varline`: the variable's name,
/// ".<field>" per record field and "(i,j)" per array element on the way down. An array at the root
/// whose writer_mark is set shows its name without the range groups. A node of a value kind in the
/// path ends the name with the warning INTERNERR "image_display_name".
void image_display_name(const report_node *varline, const rio_node *value);
