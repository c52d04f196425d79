/*
 * Takes the value, initialisation and array lines of a results file and stores what they say in
 * the value trees of a test's variables. A line is split at its first blank: the path before it is
 * walked through the variable's tree to a node, and the text after it is parsed into value,
 * verdict letter and bounds. The two save functions drive this, sharing the lookup of variable and
 * node. A failed verdict clears the test's correct flag and raises its counters. The shared
 * cursors carry search hints and the last terminal reached from one line to the next.
 */
#include "results/report_rio_values.h"

#include "diagnostics/ferror.h"
#include "results/report_cursors.h"
#include "results/report_values.h"
#include "results/report_verdicts.h"
#include "types/ddt.h"
#include "types/mstrin.h"
#include "types/pass_texts.h"

#include <algorithm>
#include <array>

namespace
{

// A path component: an integer, negative when it starts with a minus (array indices may be negative).
// The negation is modular like the conversion, so that a component beyond 32 bits wraps instead of
// overflowing.
std::int32_t path_component(std::string_view text)
{
    // "-3" is converted as 3 and then negated; a lone "-" is too short for this branch and goes to
    // the plain conversion.
    if (text.size() > 1 && text.front() == '-')
        return std::int32_t(0u - std::uint32_t(text_to_int(text.substr(1))));
    return text_to_int(text);
}

// The x-th field of a record, counting only the fields that are not optional components.
rio_node *nth_present_field(rio_node *record, std::int32_t x)
{
    if (x < 1)
        return nullptr;
    // The nature is tested first, so an optional component does not use up the count: with fields
    // A, Opt, B, x = 2 gives B.
    for (rio_node *field = record->fields.first; field != nullptr; field = field->next)
        if (field->nature != N_RIO_OPT && --x == 0)
            return field;
    return nullptr;
}

// The variable's value tree, built from its type on the first result line that addresses it.
rio_node *instance_of(report_node *varline)
{
    // Later lines for the same variable find this tree again, so results of both executions gather
    // in one place.
    if (varline->varline.instance == nullptr)
        varline->varline.instance = copy_tdc_tree_into_rio(ddt_type(varline->varline.type_index));
    return varline->varline.instance;
}

void fail_test(report_node *test)
{
    if (test != nullptr)
        test->test.correct = 0;
}

// The variable of a value or array line of `test`, and the node the line's path leads to (null when it
// leads below a missing node). False when the line is done with: no such variable (warning STXERRRIO
// with the line), or a path that has no place in the value tree.
bool locate_variable_value(std::string_view line, report_node *test, report_node *&varline, rio_node *&node)
{
    // The first character of the line is its tag, so the number starts at the second one.
    varline = search_varline_in_current_test(leading_integer(line.substr(1)), test, cursors.varline_hint);
    if (varline == nullptr) {
        msg_warning("STXERRRIO", line);
        return false;
    }
    bool ignore_line = false;
    node = search_current_rio_instance(instance_of(varline), line, ignore_line);
    return !ignore_line;
}

} // namespace

// Walks the path one component at a time. For "V15|3|1", where V15 is a one-dimensional array of
// records, 3 selects the element and 1 the first present field of its record. A null result with
// ignore_line false means the path led to a node that does not exist; with ignore_line true the
// caller must drop the line.
rio_node *search_current_rio_instance(rio_node *root, std::string_view line, bool &ignore_line)
{
    ignore_line = false;
    std::string_view path = line.size() > 1 ? line.substr(1) : std::string_view();
    // Cutting at the blank keeps a '|' inside the value from being read as part of the path.
    path = path.substr(0, find_char(path, ' '));
    // Only the first `collected` entries are ever read, each written before: left unfilled, since
    // clearing all of them for every results line cost more than the rest of the search.
    std::array<std::int32_t, MAX_COLLECTED_INDICES> indices;
    std::int32_t collected = 0;
    std::int32_t expected = 0;
    rio_node *array = nullptr;
    rio_node *cursor = root;

    // The first component is the variable or parameter number.
    size_t bar = find_char(path, '|');
    // Path and bar advance at the top of the loop, so each continue below moves on to the next
    // component. For the last one bar is npos and the substring takes all that is left.
    while (bar != std::string_view::npos) {
        path = path.substr(bar + 1);
        bar = find_char(path, '|');
        const std::int32_t x = path_component(path.substr(0, bar));
        // Below a missing node the remaining components are consumed without effect, and the
        // result stays null.
        if (cursor == nullptr)
            continue;
        // The descriptor consumes no component: the cursor steps to its element node and the same
        // x is then handled below as the first index.
        if (cursor->nature == N_RIO_ARRAY_DESC) {
            array = cursor;
            expected = cursor->dimensions;
            // More indices than can be collected: no element can be chosen, so the line has no place.
            if (expected > MAX_COLLECTED_INDICES) {
                msg_warning("INTERNERR", "search_current_rio_instance");
                ignore_line = true;
                return nullptr;
            }
            collected = 0;
            cursor = cursor->element;
            if (cursor == nullptr)
                continue;
        }
        switch (cursor->nature) {
        // A terminal has nothing below it, so 1 is the only component expected here. Another
        // number is reported, but the cursor stays on the terminal and the line is still used.
        case N_RIO_TERMINAL:
            if (x != 1)
                msg_warning("INTERNERR", "search_current_rio_instance");
            collected = 0;
            continue;
        case N_RIO_RECORD:
            collected = 0;
            if (x == 0 && cursor->leading_part == nullptr) {
                msg_warning("INTERNERR", "search_current_rio_instance");
                ignore_line = true;
                return nullptr;
            }
            // Component 0 stands for the leading part. A field number beyond the present fields
            // leaves the cursor on the record.
            if (x == 0)
                cursor = cursor->leading_part;
            else if (rio_node *field = nth_present_field(cursor, x))
                cursor = field;
            continue;
        // The cursor waits here until there is one index per dimension: for "V10|2|3" with two
        // dimensions, 2 is stored and the loop continues, then 3 completes the pair and the
        // element is looked up. A path that ends early returns this element node, which neither
        // save function accepts.
        case N_RIO_ARRAY_ELEM: {
            if (collected < expected)
                indices[size_t(collected++)] = x;
            if (collected < expected)
                continue;
            rio_node *owner = array != nullptr ? array : cursor->parent;
            rio_node *element = select_array_element(owner, indices.data(), collected, cursors.element_hint);
            collected = 0;
            cursor = element != nullptr ? element->value : nullptr;
            continue;
        }
        case N_RIO_ARRAY_DESC: // entered above; an element is never an array descriptor
        case N_RIO_COMMENT:
        case N_RIO_REQUIREMENT:
        case N_RIO_OPT:
        case N_RIO_FREED:
        case N_RIO_REPEAT:
            msg_warning("INTERNERR", "search_current_rio_instance : unexpected node nature");
            continue;
        case N_RIO_EXCEPTION:
            continue;
        }
        // Every case above continues or returns, so only a nature outside the listed ones gets
        // here.
        msg_warning("DEBORDCASE", "search_current_rio_instance");
    }
    return cursor;
}

// Splits "5 RA=F MI=1 MA=9" into value "5", letter F and bounds "1" and "9". The parts are views
// into the text and live no longer than it does.
verdict_parse parse_verdict_text(std::string_view text, verdict_text &parts)
{
    parts = verdict_text {};
    const size_t ra = find_word(text, " RA=");
    if (ra == std::string_view::npos) {
        parts.value = text;
        return verdict_parse::no_verdict;
    }
    parts.value = text.substr(0, ra);
    const std::string_view after = text.substr(ra + 4);
    parts.letter = after.empty() ? '\0' : after.front();
    const size_t mi = find_word(after, " MI=");
    if (mi == std::string_view::npos)
        return verdict_parse::ok;
    const std::string_view bounds = after.substr(mi + 4);
    const size_t ma = find_word(bounds, " MA=");
    // Value and letter are already filled in, so the verdict can still be stored without its
    // bounds.
    if (ma == std::string_view::npos)
        return verdict_parse::bounds_broken;
    parts.has_bounds = true;
    parts.min_bound = trim_view(bounds.substr(0, ma));
    parts.max_bound = trim_view(bounds.substr(ma + 4));
    return verdict_parse::ok;
}

// Returns 1 for OK with letter T, 0 for BAD with letter F, and -1 after a warning for anything
// else. In "V14 OK RA=T" the status is "OK" and the letter is the character after "RA=".
int check_array_status(std::string_view line)
{
    const size_t blank = find_char(line, ' ');
    const std::string_view rest
        = blank == std::string_view::npos ? std::string_view() : trim_view(line.substr(blank + 1));
    const size_t second = find_char(rest, ' ');
    if (blank == std::string_view::npos || second == std::string_view::npos) {
        msg_warning("STXERRRIO", line);
        return -1;
    }
    const std::string_view status = rest.substr(0, second);
    const std::string_view tail = rest.substr(second + 1);
    const size_t ra = find_word(tail, "RA=");
    // A tail that ends right after "RA=" has no letter; the null character matches neither
    // verdict.
    const char letter = ra == std::string_view::npos || ra + 3 >= tail.size() ? '\0' : tail[ra + 3];
    if (status == "OK" && letter == 'T')
        return 1;
    if (status == "BAD" && letter == 'F')
        return 0;
    msg_warning("STXERRRIO", line);
    return -1;
}

void count_failed_check(report_node *test, report_node *varline)
{
    if (test == nullptr)
        return;
    // The flag makes a variable count once however many of its checks fail: two failures on one
    // variable give one incorrect variable and two incorrect checks.
    if (varline != nullptr && varline->varline.incorrect == 0) {
        ++test->test.incorrect_variables;
        varline->varline.incorrect = 1;
    }
    ++test->test.incorrect_checks;
}

// Execution must be 1 or 2, since it indexes the blocks unchecked; the caller tests it. Counting a
// failure is also left to the caller, through the returned verdict.
stored_verdict store_verdict(
    std::string_view line, rio_node *terminal, int execution, const verdict_text &parts, verdict_parse parsed)
{
    exec_block &block = terminal->exec[execution - 1];
    // Value and flag are set before the letter is looked at, so a refused line still leaves its
    // value behind.
    block.flags |= VALUED;
    block.value_text = pass_intern(parts.value);
    stored_verdict verdict = stored_verdict::passed;
    switch (parts.letter) {
    case 'F':
        block.flags &= std::uint8_t(~CORRECT);
        verdict = stored_verdict::failed;
        break;
    case 'T':
        block.flags |= CORRECT;
        // A T is not final: when the second execution overturns it, the flag is cleared again and
        // the failure is counted like an F.
        if (second_execution_overturns(terminal, execution)) {
            block.flags &= std::uint8_t(~CORRECT);
            verdict = stored_verdict::failed;
        }
        break;
    default:
        msg_warning("STXERRRIO", line);
        return stored_verdict::refused;
    }
    // The broken bounds are reported, but the verdict stands and a failure must still reach the
    // counters.
    if (parsed == verdict_parse::bounds_broken) {
        msg_warning("STXERRRIO", line);
        return verdict;
    }
    if (parts.has_bounds) {
        block.min_bound = pass_intern(parts.min_bound);
        block.max_bound = pass_intern(parts.max_bound);
    }
    return verdict;
}

void save_rio_var_line_into_tdc(std::string_view line, bool initialisation, report_node *test, int execution)
{
    const size_t blank = find_char(line, ' ');
    if (blank == std::string_view::npos || test == nullptr || execution < 1 || execution > 2) {
        msg_warning("STXERRRIO", line);
        return;
    }
    report_node *varline = nullptr;
    rio_node *node = nullptr;
    if (!locate_variable_value(line, test, varline, node))
        return;

    const std::string_view value = trim_view(line.substr(blank + 1));
    // This comes before the node is checked, so a '?' counts as a failed check even when the path
    // leads to a missing node.
    if (!value.empty() && value.front() == '?') {
        fail_test(test);
        count_failed_check(test, varline);
        return;
    }
    if (node == nullptr || node->nature != N_RIO_TERMINAL) {
        msg_warning("INTERNERR", "save_rio_var_line_into_tdc : bad node nature");
        return;
    }
    exec_block &block = node->exec[execution - 1];
    // An initialisation carries no verdict: the last terminal, the unreached mark and the counters
    // stay as they are.
    if (initialisation) {
        block.flags |= VALUED;
        block.init_value = pass_intern(value);
        return;
    }

    // Set before parsing, so a line without a verdict also moves the last terminal.
    cursors.last_terminal = node;
    verdict_text parts;
    const verdict_parse parsed = parse_verdict_text(value, parts);
    if (parsed == verdict_parse::no_verdict) {
        msg_warning("STXERRRIO", line);
        return;
    }
    varline->varline.unreached = 0;
    // A refused verdict changes no counter, although the variable already counts as reached.
    if (store_verdict(line, node, execution, parts, parsed) == stored_verdict::failed) {
        fail_test(test);
        count_failed_check(test, varline);
    }
}

void save_rio_array_line_into_tdc(std::string_view line, report_node *test, int execution)
{
    // A BAD status ends here too, with nothing stored or counted.
    if (check_array_status(line) != 1 || execution < 1 || execution > 2)
        return;
    report_node *varline = nullptr;
    rio_node *node = nullptr;
    if (!locate_variable_value(line, test, varline, node))
        return;
    // A path without indices, as in "V14 OK RA=T", stops at the descriptor, and the result is kept
    // there once for the whole array instead of per element.
    if (node != nullptr && node->nature == N_RIO_ARRAY_DESC) {
        node->whole_ok[execution - 1] = 1;
        varline->varline.unreached = 0;
    } else if (node != nullptr && node->nature == N_RIO_TERMINAL && value_type_kind(node) == N__STRING_TYPE) {
        // A string is a single terminal in the tree, so its array line is stored as a correct
        // value "OK", and bounds from an earlier line are dropped.
        cursors.last_terminal = node;
        exec_block &block = node->exec[execution - 1];
        block.flags |= VALUED | CORRECT;
        block.value_text = pass_intern("OK");
        block.min_bound = nullptr;
        block.max_bound = nullptr;
        varline->varline.unreached = 0;
    } else {
        msg_warning("STXERRRIO", line);
    }
}

ddt_kind value_type_kind(const rio_node *node)
{
    bool looped = false;
    const ddt_node *type = node != nullptr ? named_type(node->type, looped) : nullptr;
    // A missing node or type gives N__FREED, so callers can compare the kind without a null check.
    return type != nullptr ? type->kind : N__FREED;
}
