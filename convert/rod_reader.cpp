/*
 * Turns a report, read line by line, into a sequence of blocks, one for each call of next(). The
 * phase decides which read_ method runs; that method collects the records of its block in a
 * member, which the accessors show until the next block of the same kind replaces it. Records pass
 * through current_, and one that turns out to belong to the next block is pushed back and read
 * again. Damage is kept in damaged_ and problem_ and ends the reading.
 */
#include "convert/rod_reader.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace
{

constexpr std::string_view title_prefix = "QUELT Pendrax ROD:";

// Used for the wording of damage messages: a tag listed here is reported as out of place or
// malformed, one that is_known does not find as unknown. Being listed does not make a tag
// acceptable; the read_ methods decide that.
constexpr std::array<std::string_view, 57> known_tags = { "MO", "VM", "TG", "SO", "VS", "PT", "VP", "VO", "CI", "DP",
    "DE", "CP", "OP", "DI", "FI", "NI", "FA", "FO", "FX", "KL", "CO", "RQ", "FP2", "FP3", "FP4", "FP5", "FP6", "FP7",
    "NS", "TS", "NT", "RT", "AT", "FT", "NB", "EN", "MN", "MC", "NV", "MP", "IN", "VA", "V1", "V2", "RV", "DT", "VI",
    "EI", "IC", "DB", "TE", "TF", "TV", "TC", "TI", "RS", "LI" };

bool is_known(std::string_view tag)
{
    if (tag == "BG")
        return true;
    for (std::string_view known : known_tags) {
        if (known == tag)
            return true;
    }
    return false;
}

bool is_position(std::string_view tag) { return tag.size() == 3 && tag[0] == 'F' && tag[1] == 'P'; }

// A tag as it may be shown in a message: printable ASCII as it is, any other byte as \xHH, and at
// most 16 bytes of it, so that garbage never reaches the console as raw bytes.
std::string shown_tag(std::string_view tag)
{
    std::string shown;
    const std::size_t length = tag.size() < 16 ? tag.size() : 16;
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(tag[i]);
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
            shown += static_cast<char>(byte);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(byte));
            shown += hex;
        }
    }
    if (tag.size() > length)
        shown += "...";
    return shown;
}

// The whole text has to be a number that fits an int: "12" and "-3" are read, while "", "12a", "
// 12" and "+12" are refused.
[[nodiscard]] bool parse_int(std::string_view text, int &value)
{
    if (text.empty())
        return false;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// Splits at the first blank, so "12 5" gives 12 and 5. `first` may already be changed when the
// result is false.
[[nodiscard]] bool parse_pair(std::string_view text, int &first, int &second)
{
    const std::size_t blank = text.find(' ');
    return blank != std::string_view::npos && parse_int(text.substr(0, blank), first)
        && parse_int(text.substr(blank + 1), second);
}

// `allow_empty` admits "VIDE", which a test or a service total may have but a single item may not.
// On failure `verdict` is left as it was.
[[nodiscard]] bool parse_verdict(std::string_view text, bool allow_empty, rod_verdict &verdict)
{
    if (text == "CORRECT")
        verdict = rod_verdict::CORRECT;
    else if (text == "INCORRECT")
        verdict = rod_verdict::INCORRECT;
    else if (allow_empty && text == "VIDE")
        verdict = rod_verdict::VIDE;
    else
        return false;
    return true;
}

// "12.5 ms" gives the value 12.5 and the unit "ms". Everything after the first blank is taken as
// the unit without a check, so whoever uses the duration has to decide whether it is a time unit.
[[nodiscard]] bool parse_duration(std::string_view text, rod_duration &duration)
{
    if (text == "not measured") {
        duration = {};
        return true;
    }
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos || blank == 0)
        return false;
    const char *end = text.data() + blank;
    const auto [stop, error] = std::from_chars(text.data(), end, duration.value);
    if (error != std::errc() || stop != end)
        return false;
    duration.measured = true;
    duration.unit = std::string(text.substr(blank + 1));
    return true;
}

} // namespace

const char *rod_verdict_word(rod_verdict verdict)
{
    switch (verdict) {
    case rod_verdict::VIDE:
        return "VIDE";
    case rod_verdict::CORRECT:
        return "CORRECT";
    case rod_verdict::INCORRECT:
        return "INCORRECT";
    }
    return "???";
}

rod_event rod_reader::next()
{
    if (phase_ == phase::FINISHED)
        return rod_event::END;
    // read_service and read_service_totals still give their block when an overlong line stops
    // their closing loop. The damage is then waiting here and is reported by the following call.
    if (damaged_) {
        phase_ = phase::FINISHED;
        return rod_event::DAMAGED;
    }
    rod_event event = rod_event::END;
    switch (phase_) {
    case phase::TITLE:
        event = read_title();
        break;
    case phase::HEADER:
        event = read_header();
        break;
    case phase::BODY:
        event = read_body();
        break;
    case phase::SUMMARY:
        event = read_summary();
        break;
    case phase::DONE:
        // The run totals have to be the last thing in the file, so one more read is tried: any
        // record here, even an empty line, is damage.
        if (read_record())
            event = damage_here("");
        else if (damaged_)
            event = rod_event::DAMAGED;
        else
            event = rod_event::END;
        break;
    case phase::FINISHED:
        break;
    }
    // Makes sure that DAMAGED is given once and that later calls give END without touching the
    // input.
    if (event == rod_event::DAMAGED || event == rod_event::END)
        phase_ = phase::FINISHED;
    return event;
}

bool rod_reader::read_record()
{
    // current_ still holds the record and line_number_ is not advanced, so a message about it
    // names the right line.
    if (pushed_back_) {
        pushed_back_ = false;
        return true;
    }
    if (damaged_)
        return false;
    std::streambuf *buffer = input_.rdbuf();
    if (buffer == nullptr)
        return false;
    // End of file before the first byte means that there is no further line. A last line without a
    // line end is still a record, and a line end at the close of the file does not add an empty
    // one.
    int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof())
        return false;
    std::string line;
    ++line_number_;
    while (c != std::char_traits<char>::eof() && c != '\n') {
        if (line.size() >= rod_line_limit) {
            damage(line_number_, "line longer than " + std::to_string(rod_line_limit) + " bytes");
            return false;
        }
        line += static_cast<char>(c);
        c = buffer->sbumpc();
    }
    // The title line is not split: it goes whole into `rest`, with an empty tag, for read_title to
    // compare.
    if (line_number_ == 1) {
        current_ = { std::string(), std::move(line), true };
        return true;
    }
    // "NT T1 .. T2 (2)" becomes the tag "NT" and the rest "T1 .. T2 (2)". Further blanks stay in
    // `rest`, a trailing one included.
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos)
        current_ = { std::move(line), std::string(), false };
    else
        current_ = { line.substr(0, blank), line.substr(blank + 1), true };
    return true;
}

rod_event rod_reader::damage(std::size_t line, std::string message)
{
    damaged_ = true;
    problem_ = { line, std::move(message) };
    return rod_event::DAMAGED;
}

// An unknown tag, a known one where it has no place, or (with `what` given) a known one whose variable
// part cannot be read.
rod_event rod_reader::damage_here(const std::string &what)
{
    const std::string tag = shown_tag(current_.tag);
    if (!is_known(current_.tag))
        return damage(line_number_, "unknown record tag \"" + tag + "\"");
    if (what.empty())
        return damage(line_number_, "record \"" + tag + "\" out of place");
    return damage(line_number_, "malformed record \"" + tag + "\": " + what);
}

rod_event rod_reader::truncated()
{
    // The read may have failed on an overlong line; that problem is already recorded and must not
    // be replaced by one about truncation.
    if (damaged_)
        return rod_event::DAMAGED;
    return damage(line_number_ + 1, "truncated report (no summary)");
}

rod_event rod_reader::read_title()
{
    if (!read_record()) {
        if (damaged_)
            return rod_event::DAMAGED;
        return damage(1, "not a report (wrong title line)");
    }
    if (current_.rest.compare(0, title_prefix.size(), title_prefix) != 0)
        return damage(1, "not a report (wrong title line)");
    phase_ = phase::HEADER;
    return read_header();
}

// The records may come in any order, none is required, and a repeated text record replaces the
// earlier one. The header ends at the first record that belongs to the body or the summary.
rod_event rod_reader::read_header()
{
    header_ = {};
    for (;;) {
        if (!read_record())
            return truncated();
        const std::string &tag = current_.tag;
        std::string *field = nullptr;
        if (tag == "MO")
            field = &header_.machine_name;
        else if (tag == "VM")
            field = &header_.machine_version;
        else if (tag == "TG")
            field = &header_.service_type;
        else if (tag == "SO")
            field = &header_.source_name;
        else if (tag == "VS")
            field = &header_.source_version;
        else if (tag == "PT")
            field = &header_.test_name;
        else if (tag == "VP")
            field = &header_.test_version;
        else if (tag == "VO")
            field = &header_.prepro_version;
        else if (tag == "CI")
            field = &header_.target;
        else if (tag == "DP")
            field = &header_.prepro_date;
        else if (tag == "DE")
            field = &header_.rio_date;
        else if (tag == "CP")
            field = &header_.command_line;
        else if (tag == "OP")
            field = &header_.postpro_options;
        if (field != nullptr) {
            *field = current_.rest;
            continue;
        }
        if (tag == "FO") {
            if (current_.rest == "COMPARE")
                header_.compare = true;
            else if (current_.rest == "NORMAL")
                header_.compare = false;
            else
                return damage_here("COMPARE or NORMAL expected");
        } else if (tag == "CO" || tag == "RQ") {
            header_.notes.push_back(tag + ' ' + current_.rest);
        } else if (tag == "DI" || tag == "FI" || tag == "NI" || tag == "FA" || tag == "FX" || tag == "KL") {
            // Insertions, includes and coverage lines are not converted.
        } else if (tag == "FP7" || tag == "NS" || tag == "FP6" || tag == "NT" || tag == "DB") {
            // This record opens a service, a test or the summary, so it is left for read_body,
            // which the next call enters.
            push_back();
            phase_ = phase::BODY;
            return rod_event::HEADER;
        } else {
            return damage_here("");
        }
    }
}

rod_event rod_reader::read_body()
{
    for (;;) {
        if (!read_record())
            return truncated();
        const std::string &tag = current_.tag;
        if (tag == "FP7") {
            // The position is checked but not kept; an "NS" record has to follow it directly.
            int line = 0, column = 0;
            if (!parse_pair(current_.rest, line, column))
                return damage_here("two numbers expected");
            if (!read_record())
                return truncated();
            if (current_.tag != "NS")
                return damage_here("");
            return read_service();
        }
        if (tag == "NS")
            return read_service();
        if (tag == "FP6" || tag == "NT") {
            push_back();
            return read_test();
        }
        if (tag == "CO" || tag == "RQ") {
            comment_ = tag + ' ' + current_.rest;
            return rod_event::COMMENT;
        }
        if (tag == "KL")
            continue;
        if (tag == "DB") {
            // Set before the first totals are read, so that the next call goes on in the summary
            // and a test after "DB" is out of place.
            phase_ = phase::SUMMARY;
            return read_summary();
        }
        return damage_here("");
    }
}

rod_event rod_reader::read_service()
{
    service_ = {};
    service_.name = current_.rest;
    if (!read_record())
        return truncated();
    if (current_.tag != "TS")
        return damage_here("");
    service_.info = current_.rest;
    // The notes of the service run up to the first record of something else. A file that ends here
    // still gives the service; the next call reports the end.
    while (read_record()) {
        if (current_.tag == "CO" || current_.tag == "RQ") {
            service_.notes.push_back(current_.tag + ' ' + current_.rest);
        } else if (current_.tag != "KL") {
            // The record that ends the notes opens the next block, so read_body has to see it
            // again.
            push_back();
            break;
        }
    }
    return rod_event::SERVICE;
}

// Accepts a block in the order "FP6" (optional), "NT", "RT", "AT" (optional), "FT", then the body,
// and ends at "IC". The seen_ flags hold how far it has come and the branches test them, so that a
// second "RT" or an "NT" after "FT" reaches the last branch and is out of place.
rod_event rod_reader::read_test()
{
    test_ = {};
    test_.position_line = pending_line_;
    test_.position_column = pending_column_;
    pending_line_ = pending_column_ = -1;
    bool seen_name = false, seen_verdict = false, seen_family = false, item_open = false;
    int element = 0, call_number = 0;
    std::string environment;
    for (;;) {
        if (!read_record())
            return truncated();
        const std::string &tag = current_.tag;
        const std::string &rest = current_.rest;
        // While an item is open, other body records are refused until its "RV" closes it; notes
        // and coverage lines still pass.
        const bool in_body = seen_family && !item_open;
        // Fetched anew for each record, since adding an item can move the elements of the vector.
        rod_item *item = item_open ? &test_.items.back() : nullptr;
        if (tag == "KL")
            continue;
        if (tag == "FP6" && !seen_name) {
            if (!parse_pair(rest, test_.position_line, test_.position_column))
                return damage_here("two numbers expected");
        } else if (tag == "NT" && !seen_name) {
            test_.name = rest;
            seen_name = true;
        } else if (tag == "NT" && seen_verdict && !seen_family && !test_.no_results) {
            // A collapsed run ends where the name of the test that closes it begins: the run is given
            // now and the test's own name is read again by the next call.
            push_back();
            test_.collapsed_run = true;
            if (!test_.name.empty() && test_.name.back() == ' ')
                test_.name.pop_back();
            // With "FP6 12 3", "NT T1 .. T2 (2)", "RT CORRECT" and "NT T3", this call gives the
            // run at 12, 3, and the next one starts at "NT T3" with the same position.
            pending_line_ = test_.position_line;
            pending_column_ = test_.position_column;
            return rod_event::TEST;
        } else if (tag == "RT" && seen_name && !seen_verdict) {
            if (!parse_verdict(rest, true, test_.verdict))
                return damage_here("VIDE, CORRECT or INCORRECT expected");
            seen_verdict = true;
        } else if (tag == "AT" && seen_verdict && !seen_family && !test_.no_results) {
            test_.no_results = true;
        } else if (tag == "FT" && seen_verdict && !seen_family) {
            test_.family = rest;
            seen_family = true;
        } else if ((tag == "CO" || tag == "RQ") && seen_family) {
            test_.notes.push_back(tag + ' ' + rest);
        } else if (is_position(tag) && tag != "FP6" && tag != "FP7" && in_body) {
            int line = 0, column = 0;
            if (!parse_pair(rest, line, column))
                return damage_here("two numbers expected");
        } else if (tag == "NB" && in_body) {
            if (!parse_int(rest, element))
                return damage_here("a number expected");
            // The environment and call number belong to the previous element and must not carry
            // over to the items of this one.
            environment.clear();
            call_number = 0;
        } else if (tag == "EN" && in_body) {
            environment = rest;
        } else if (tag == "MC" && in_body) {
            if (!parse_int(rest, call_number))
                return damage_here("a number expected");
        } else if ((tag == "NV" || tag == "MP" || tag == "MN") && in_body) {
            rod_item added;
            added.name = rest;
            added.stub = tag == "MN";
            added.parameter = tag == "MP";
            // A call count ends the numbering: parameters after it need a new "MC" to get a number
            // other than 0.
            if (tag == "MN")
                call_number = 0;
            added.call_number = added.parameter ? call_number : 0;
            added.element = element;
            added.environment = environment;
            test_.items.push_back(std::move(added));
            item_open = true;
        } else if ((tag == "IN" || tag == "VA" || tag == "V1" || tag == "V2") && item != nullptr) {
            std::optional<std::string> &field = tag == "IN" ? item->initial
                : tag == "VA"                               ? item->expected
                : tag == "V1"                               ? item->obtained
                                                            : item->second;
            // A second record of the same kind is out of place. An empty text counts as present,
            // which a plain string could not tell from an absent record.
            if (field.has_value())
                return damage_here("");
            field = rest;
        } else if (tag == "RV" && item != nullptr) {
            if (!parse_verdict(rest, false, item->verdict))
                return damage_here("CORRECT or INCORRECT expected");
            item_open = false;
        } else if (tag == "DT" && in_body) {
            rod_duration duration;
            if (!parse_duration(rest, duration))
                return damage_here("a duration and its unit expected");
            test_.durations.push_back(std::move(duration));
        } else if ((tag == "VI" || tag == "EI" || tag == "IC") && in_body) {
            // "IC" closes the block, so "VI" and "EI" have to come before it; neither of them is
            // required.
            int &counter = tag == "VI" ? test_.incorrect_variables
                : tag == "EI"          ? test_.exception_count
                                       : test_.incorrect_checks;
            if (!parse_int(rest, counter))
                return damage_here("a number expected");
            if (tag == "IC")
                return rod_event::TEST;
        } else {
            return damage_here("");
        }
    }
}

// Reads one part of the summary per call. The phase stays SUMMARY after a service, so services can
// repeat until "BG" brings the run totals.
rod_event rod_reader::read_summary()
{
    if (!read_record())
        return truncated();
    if (current_.tag == "NS")
        return read_service_totals();
    if (current_.tag == "BG")
        return read_run_totals();
    return damage_here("");
}

// The records come in a fixed order: "TE", any number of "TF", then "TV", "TC", "TI", "RS" and any
// number of "LI".
rod_event rod_reader::read_service_totals()
{
    service_totals_ = {};
    service_totals_.name = current_.rest;
    // Reads one counter record, which has to carry `tag`. An empty result means success; otherwise
    // it holds the event to return.
    const auto counter = [this](const char *tag, int &value) -> std::optional<rod_event> {
        if (!read_record())
            return truncated();
        if (current_.tag != tag)
            return damage_here("");
        if (!parse_int(current_.rest, value))
            return damage_here("a number expected");
        return std::nullopt;
    };
    if (auto failed = counter("TE", service_totals_.counts.nonempty))
        return *failed;
    for (;;) {
        if (!read_record())
            return truncated();
        if (current_.tag != "TF")
            break;
        // The family may hold blanks; its count is the last field.
        const std::size_t blank = current_.rest.rfind(' ');
        int executions = 0;
        // A rest of "my family 3" gives the family "my family" and 3 executions.
        if (blank == std::string::npos || !parse_int(std::string_view(current_.rest).substr(blank + 1), executions))
            return damage_here("a family and a number expected");
        service_totals_.families.emplace_back(current_.rest.substr(0, blank), executions);
    }
    // The record that ended the families has to be "TV"; it is given back so that `counter` can
    // check it.
    push_back();
    if (auto failed = counter("TV", service_totals_.counts.empty))
        return *failed;
    if (auto failed = counter("TC", service_totals_.counts.correct))
        return *failed;
    if (auto failed = counter("TI", service_totals_.counts.incorrect))
        return *failed;
    if (!read_record())
        return truncated();
    if (current_.tag != "RS")
        return damage_here("");
    if (!parse_verdict(current_.rest, true, service_totals_.verdict))
        return damage_here("VIDE, CORRECT or INCORRECT expected");
    // The list of failed tests has no closing record. If the file ends here, the totals are still
    // given and the next call reports the truncation.
    while (read_record()) {
        if (current_.tag != "LI") {
            push_back();
            break;
        }
        service_totals_.failed_tests.push_back(current_.rest);
    }
    return rod_event::SERVICE_TOTALS;
}

rod_event rod_reader::read_run_totals()
{
    run_totals_ = {};
    // Each tag is paired with the address of its counter, and the four have to come in this order.
    // After a failure run_totals_ may be partly filled, so it is complete only once RUN_TOTALS is
    // returned.
    for (const auto &[tag, value] : { std::pair<const char *, int *> { "TE", &run_totals_.nonempty },
             { "TV", &run_totals_.empty }, { "TC", &run_totals_.correct }, { "TI", &run_totals_.incorrect } }) {
        if (!read_record())
            return truncated();
        if (current_.tag != tag)
            return damage_here("");
        if (!parse_int(current_.rest, *value))
            return damage_here("a number expected");
    }
    // From here on next() checks that nothing follows the totals.
    phase_ = phase::DONE;
    return rod_event::RUN_TOTALS;
}
