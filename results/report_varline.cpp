#include "results/report_varline.h"

#include "diagnostics/ferror.h"
#include "types/mstrin.h"

#include <string>

report_node *parse_stub_parameter_line(std::string_view line, std::int32_t number)
{
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) {
        msg_warning("STXERRTDC", line);
        return nullptr;
    }
    std::string type;
    std::string name;
    if (split_at(line.substr(blank + 1), " 0_NAME ", type, name) == 0) {
        msg_warning("STXERRTDC", line);
        return nullptr;
    }
    // Converted before the node exists: a type that is no number ends the run, and a rejected line
    // must not leave a node behind.
    const std::int32_t type_index = text_to_int(type);
    report_node *parameter = create_report_node(N_VARLINE);
    parameter->varline.number = number;
    parameter->varline.type_index = type_index;
    parameter->name = intern(name);
    return parameter;
}

namespace
{

// The word before the first blank of `remainder`, which keeps the text behind that blank as it stands.
// False without a blank; nothing changes then.
bool take_word(std::string &remainder, std::string &word) { return split_at(remainder, " ", word, remainder) == 1; }

// `take_word` on a view of the line, and the text before the first `keyword` of `remainder`, which
// keeps the text behind it (false without the keyword; nothing changes then). Variable lines make most
// of a test description: their pieces stay views into the line until they are interned.
bool take_word(std::string_view &remainder, std::string_view &word)
{
    const int blank = find_text(remainder, " ");
    if (blank < 0)
        return false;
    word = remainder.substr(0, size_t(blank));
    remainder.remove_prefix(size_t(blank) + 1);
    return true;
}

bool take_until(std::string_view &remainder, std::string_view keyword, std::string_view &text)
{
    const int at = find_text(remainder, keyword);
    if (at < 0)
        return false;
    text = remainder.substr(0, size_t(at));
    remainder.remove_prefix(size_t(at) + keyword.size());
    return true;
}

report_node *reject_line(std::string_view line)
{
    msg_warning("STXERRTDC", line);
    return nullptr;
}

} // namespace

report_node *parse_variable_line(std::string_view line, std::int32_t number)
{
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return reject_line(line);
    std::string_view remainder = line.substr(blank + 1);
    std::string_view word;
    // Each number is converted as soon as its field is cut off, so a field that is no number ends the
    // run even when a later keyword is missing.
    for (int unused_field = 0; unused_field < 2; ++unused_field) {
        if (!take_word(remainder, word))
            return reject_line(line);
        static_cast<void>(text_to_int(word));
    }
    if (!take_until(remainder, " 0_LINE ", word))
        return reject_line(line);
    const std::int32_t type_index = text_to_int(word);
    if (!take_word(remainder, word))
        return reject_line(line);
    const std::int32_t first = text_to_int(word);
    if (!take_until(remainder, " 0_NAME ", word))
        return reject_line(line);
    const std::int32_t second = text_to_int(word);
    std::string_view name;
    if (!take_until(remainder, " 0_INIT ", name))
        return reject_line(line);
    std::string_view init;
    std::string_view expected;
    std::string_view max;
    const bool range_form = find_text(remainder, " 0_EV ") < 0;
    if (range_form) {
        if (!take_until(remainder, " 0_MIN ", init) || !take_until(remainder, " 0_MAX ", expected))
            return reject_line(line);
        max = remainder;
    } else {
        static_cast<void>(take_until(remainder, " 0_EV ", init));
        expected = remainder;
    }
    // Made only now: a rejected line leaves no node behind.
    report_node *variable = create_report_node(N_VARLINE);
    varline_part &fields = variable->varline;
    fields.number = number;
    fields.type_index = type_index;
    fields.ptu_position = { first, second };
    variable->name = intern(name);
    fields.init_text = intern(init);
    fields.expected_text = intern(expected);
    fields.max_text = range_form ? intern(max) : nullptr;
    return variable;
}

report_node *parse_repeat_text(std::string_view text, std::int32_t number)
{
    repeat_part read {};
    read.number = number;
    std::string ev_search(text);
    bool search_ev = true;
    const int loop_at = find_text(text, "0_LOOP ");
    const int init_at = loop_at >= 0 ? -1 : find_text(text, "0_INIT ");
    if (init_at >= 0) {
        std::string remainder(text.substr(size_t(init_at) + 7));
        std::string loop;
        if (!take_word(remainder, loop) || remainder.empty())
            return reject_line(text);
        std::string alternative;
        if (!take_word(remainder, alternative)) {
            alternative = remainder;
            remainder.clear();
        }
        // Nothing behind j: an initialisation-only repeat, with no expected value part to look for.
        search_ev = !remainder.empty();
        read.init_loop = text_to_int(loop);
        read.has_init = 1;
        if (alternative != "0_NO") {
            read.init_alt = text_to_int(alternative);
            read.has_init_alt = 1;
        }
        ev_search = remainder;
    }
    if (loop_at < 0 && search_ev) {
        const int ev_at = find_text(ev_search, "0_EV ");
        std::string remainder = ev_at < 0 ? std::string() : ev_search.substr(size_t(ev_at) + 5);
        std::string loop;
        if (ev_at < 0 || !take_word(remainder, loop) || remainder.empty()) {
            msg_warning("STXERRTDC", text);
        } else {
            std::string alternative;
            if (!take_word(remainder, alternative))
                alternative = remainder;
            read.ev_loop = text_to_int(loop);
            read.ev_alt = text_to_int(alternative);
            read.has_ev = 1;
        }
    }
    report_node *repeat = create_report_node(N_REPEAT);
    repeat->repeat = read;
    return repeat;
}
