// Storing the value and array results of the results files into the variables' value trees, and the
// path navigation that finds the value a result line addresses.
#pragma once

#include "results/report_tree.h"

#include <cstdint>
#include <string>
#include <string_view>

/// Most indices one array access collects; an array of more dimensions cannot be addressed.
constexpr std::int32_t MAX_COLLECTED_INDICES = 255;

/// The node of the value tree `root` that the path of `line` addresses. The path is the line's first
/// word without its letter ("10|2|1"): the first component names the variable or parameter and is
/// skipped, every further one (an integer, a leading minus allowed) moves down from the root: 1 on a
/// terminal stays there, 0 on a record goes to its leading part and x >= 1 to its x-th field that is not
/// optional (staying when there is none), components on an array collect its indices and then select
/// (claim or insert) the element with them and go on in its value. A component that does not fit (not 1
/// on a terminal) is the warning INTERNERR "search_current_rio_instance", one on a node that holds no
/// value (comment, optional, released ...) INTERNERR "search_current_rio_instance : unexpected node
/// nature"; the cursor stays in both cases. A component 0 on a record without leading part, and any
/// component on an array of more than MAX_COLLECTED_INDICES dimensions, is the warning INTERNERR
/// "search_current_rio_instance" and sets `ignore_line`: the navigation stops there, null is returned
/// and the caller stores nothing of the line. A component that is no integer ends the run (TRFSTRINT);
/// one beyond 32 bits wraps. The search hint of the cursors makes ascending element access cheap
/// without changing the result. Null for a null root, or when the path leads below a missing node.
[[nodiscard]] rio_node *search_current_rio_instance(rio_node *root, std::string_view line, bool &ignore_line);

/// The parts of a result text "value RA=v MI=min MA=max", as views into the text that was split.
struct verdict_text {
    std::string_view value; ///< the text before " RA="
    char letter; ///< the first character after " RA=", 0 when nothing follows
    bool has_bounds; ///< " MI=" and " MA=" were found
    std::string_view min_bound, max_bound; ///< trimmed, when has_bounds
};

/// What a result text holds.
enum class verdict_parse {
    ok, ///< all parts found
    no_verdict, ///< no " RA=" in the text
    bounds_broken, ///< " MI=" behind " RA=" without " MA=" behind it
};

/// Splits `text` into its parts; `parts` is filled as far as the text goes and views `text`.
[[nodiscard]] verdict_parse parse_verdict_text(std::string_view text, verdict_text &parts);

/// What storing a verdict line's text into a terminal came to.
enum class stored_verdict { passed, failed, refused };

/// Stores a value line's text `parts` (as `parse_verdict_text` gave it, `parsed`) into `terminal`'s
/// block of `execution`: the value, VALUED, CORRECT by the letter (a "T" the strict second-execution
/// comparison overturns is a failure), and the bounds. `failed` for a failed check, which the caller
/// counts; `refused` for a letter other than "T" or "F" (warning STXERRRIO with `line`, bounds not
/// stored). Broken bounds are the warning STXERRRIO with `line` after the verdict, and are not stored.
[[nodiscard]] stored_verdict store_verdict(
    std::string_view line, rio_node *terminal, int execution, const verdict_text &parts, verdict_parse parsed);

/// Checks the status word and verdict of an array line "Ap STATUS ... RA=v": 1 for "OK" with "T" (the
/// array is to be stored as correct), 0 for "BAD" with "F" (accepted, nothing to store: its incorrect
/// elements follow as value lines), and -1 after the warning STXERRRIO with the line for anything else
/// (no blank to split at, another status word, no "RA=", another letter or combination).
[[nodiscard]] int check_array_status(std::string_view line);

/// Counts a failed check of `varline` in the current execution of `test`: the variable's first failure
/// adds 1 to incorrect_variables, every one adds 1 to incorrect_checks.
void count_failed_check(report_node *test, report_node *varline);

/// Stores a "V" or "N" line outside stub blocks (`initialisation` true for "N") into the value tree of
/// the variable it names in `test`, for execution `execution` (1 or 2). A "?" value fails the test and
/// the variable without touching the tree. An "N" line gives the terminal its init_value; a "V" line
/// makes it the last terminal and stores the value text, the verdict (a "T" that the strict
/// comparison of the second execution overturns counts as failed) and the bounds. A line without
/// blank, of an unknown variable, without " RA=", with another verdict letter than "T" or "F" or with
/// " MI=" but no " MA=" is the warning STXERRRIO with the line and ignored from that point; a path that
/// does not lead to a terminal is the warning INTERNERR "save_rio_var_line_into_tdc : bad node nature".
void save_rio_var_line_into_tdc(std::string_view line, bool initialisation, report_node *test, int execution);

/// Stores an "A" line outside stub blocks: "OK RA=T" marks the addressed array whole_ok for the
/// execution, or a string terminal as valued and correct with the value text "OK"; either clears the
/// variable's unreached. "BAD RA=F" stores nothing. Every other form, an unknown variable, or a path to
/// anything else is the warning STXERRRIO with the line.
void save_rio_array_line_into_tdc(std::string_view line, report_node *test, int execution);

/// The kind of the type a value node holds, seen through derived types and record fields (so that a
/// field of a derived float type counts as a float); N__FREED when it names no type.
[[nodiscard]] ddt_kind value_type_kind(const rio_node *node);
