/*
 * Turns the leading lines of the TDC, RIO and RIO2 files into the header node, the tables and the
 * keys that the rest of the run relies on. The TDC comes first: it creates the node behind
 * cursors.header, and its lines are acted on one at a time, with the DDT and MDT files loaded in
 * the middle of the pass. The results headers then add dates and comments to that tree and compare
 * their keys with the one in header_keys. Both loops peek before they read, so the line that ends
 * a header stays in its channel for the next reader.
 */
#include "results/report_header.h"

#include "diagnostics/ferror.h"
#include "diagnostics/i18nutil.h"
#include "files/fiofic.h"
#include "results/report_mdt.h"
#include "results/report_run_state.h"
#include "results/report_tables.h"
#include "results/report_varline.h"
#include "types/ddt.h"
#include "types/mstrin.h"

#include <climits>
#include <string>

header_state header_keys;

namespace
{

// The word before the first blank of `remainder`, which keeps the trimmed text behind that blank.
// Without a blank the whole remainder is the word and nothing remains: false.
bool take_word(std::string &remainder, std::string &word)
{
    // Each call cuts at one blank and trims what is left, so runs of blanks between words vanish:
    // "5   6 " gives the word "5" and leaves "6".
    const size_t blank = remainder.find(' ');
    if (blank == std::string::npos) {
        // The remainder is emptied so that a caller going on after a missing blank finds an empty
        // text for the missing part.
        word = remainder;
        remainder.clear();
        return false;
    }
    word = remainder.substr(0, blank);
    remainder = trim(std::string_view(remainder).substr(blank + 1));
    return true;
}

// The languages the test compiler knows; anything else is kept but reported.
bool known_language(std::string_view word)
{
    for (std::string_view known : { "ADA", "PASCAL", "PLM", "C", "ASM", "KESTO", "C++", "MODULA2" })
        if (word == known)
            return true;
    return false;
}

report_node *start_header(symbol postpro_options)
{
    // Done before any line is read, so that a service made ahead of the first "E17" line gets
    // -1,-1 rather than an old pair.
    reset_position_table();
    report_node *header = create_report_node(N_HEADER);
    header->header.postpro_options = postpro_options;
    cursors.header = header;
    for (report_node *&owner : cursors.comment_owners)
        owner = header;
    return header;
}

void read_tdc_header_line(const std::string &line)
{
    header_part &header = cursors.header->header;
    // The classifier may report the line itself, so one bad line can give two messages, as "I1"
    // alone does.
    const classified_line classified = classify_line(line, CONTEXT_TDC);
    switch (classified.kind) {
    case NN_COMMANDE:
        // Positions count from 1: in "C0 quelt" the text starts at 4, behind a two-character code
        // and its blank; three-character codes such as "E10" use 5.
        header.command_line = text_from_position(line, 4);
        break;
    case NN_DATE:
        header.prepro_date = text_from_position(line, 4);
        break;
    case NN_ENTETE:
        cursors.header->name = text_from_position(line, 4);
        break;
    case NN_NOMMACHINE:
        header.machine_name = text_from_position(line, 4);
        break;
    case NN_VERMACHINE:
        header.machine_version = text_from_position(line, 4);
        break;
    case NN_TYPSERVICE:
        header.service_type = text_from_position(line, 4);
        break;
    case NN_NOMSOURCE:
        header.source_name = text_from_position(line, 4);
        break;
    case NN_VERSOURCE:
        header.source_version = text_from_position(line, 4);
        break;
    case NN_NOMTEST:
        header.test_name = text_from_position(line, 4);
        break;
    case NN_CIBLE:
        header.target = text_from_position(line, 4);
        break;
    case NN_VERPREPRO:
        header.prepro_version = text_from_position(line, 4);
        break;
    case NN_LANGAGE: {
        // The language ends at the first blank, so "E9 ADA 95" is ADA, while a second blank after
        // the code, as in "E9  ADA", gives an empty word.
        const std::string_view text = line.size() >= 4 ? std::string_view(line).substr(3) : std::string_view();
        const std::string_view word = text.substr(0, text.find(' '));
        header.language = intern(word);
        if (!known_language(word))
            msg_warning("LANGINCON", word);
        break;
    }
    case NN_VERTEST:
        header.test_version = text_from_position(line, 5);
        break;
    case NN_INCLPTU:
        read_include_entry(line);
        break;
    case NN_POSPTU:
    case NN_POSSTUBPTU:
    case NN_POSELEMPTU:
    case NN_POSENVPTU:
    case NN_POSTESTPTU:
    case NN_POSSERVPTU:
        read_position_entry(line, classified.kind);
        break;
    case NN_NOMSGDB:
        header.sgdb = text_from_position(line, 5);
        break;
    case NN_FICDONNEES:
        // "E30" alone names no data file.
        if (line.size() > 4) {
            header.data_file = text_from_position(line, 5);
            msg_warning("NOTSUPPORTED", "workspace");
        }
        break;
    case NN_CONTROL_KEY:
        header_keys.tdc_control_key = text_from_position(line, 5);
        // The TDC key is the default for the results files; a DDT trailer signature read later
        // takes its place.
        header_keys.expected_results_key = header_keys.tdc_control_key;
        break;
    case NN_SIGNADA95:
        header_keys.ddt_file_name = text_from_position(line, 5);
        // The control key must have been read by now: with "E99" ahead of "E97" it is still null,
        // and a DDT file that carries a key ends the run.
        load_ddt(header_keys.ddt_file_name, header_keys.tdc_control_key, header_keys.expected_results_key);
        break;
    case NN_MDTNAME:
        header_keys.mdt_file_name = text_from_position(line, 5);
        load_mdt(header_keys.mdt_file_name);
        break;
    case NN_OPERATION:
        // Unlike a service of the body, one of the header is no news for the per-test driver: the
        // header image announces it.
        create_service(classified);
        break;
    // The text goes to the latest service and replaces what an earlier line gave: after "S7 first"
    // and "S8 second" the info is "second".
    case NN_SERVICE:
        // Information before any service has nothing to describe.
        if (cursors.current_service == nullptr)
            msg_warning("STXERRTDC", line);
        else
            cursors.current_service->service.info = intern(classified.rest);
        break;
    case NN_INSERT:
        read_insert_entry(line);
        break;
    case NN_COMMENT:
        append_text_note(cursors.comment_owners[0], 0, N_RIO_COMMENT, classified.rest);
        break;
    case NN_REQUIREMENT:
        append_text_note(cursors.comment_owners[0], 0, N_RIO_REQUIREMENT, classified.rest);
        break;
    // These kinds are reported; the remaining ones fall to the default branch and pass without a
    // message, as "F1 family" does.
    case NN_ENDRIO:
    case NN_STUB:
    case NN_ENDSTUB:
    case NN_PARAMSTUB:
    case NN_VAR:
    case NN_INIT:
    case NN_ARRAY:
    case NN_STRUCT:
    case NN_USE:
    case NN_EXCEPTION:
    case NN_COVERAGE:
    case NN_ARRAYADA95:
    case NN_SGDB:
    case NN_CONSTLEARN:
        msg_warning("STXERRTDC", line);
        break;
    default:
        break;
    }
}

void read_results_header_line(const std::string &line, int channel)
{
    // The context matters: "C0 text" is a comment in the RIO file but not in the RIO2 header.
    // Anything but RIO_CHANNEL counts as RIO2, which holds because read_results_header rejects
    // other channels.
    const classified_line classified = classify_line(line, channel == RIO_CHANNEL ? CONTEXT_RIO : CONTEXT_RIO2_HEADER);
    switch (classified.kind) {
    case NN_DATE:
        if (cursors.header == nullptr)
            break;
        if (channel == RIO_CHANNEL)
            cursors.header->header.rio_date = text_from_position(line, 4);
        else
            cursors.header->header.rio2_date = text_from_position(line, 4);
        break;
    case NN_OPERATION:
        // The operation's own number and name are not used: the owner becomes the one the TDC
        // header ended on, its last service or, without one, the header.
        cursors.comment_owners[channel] = cursors.comment_owners[0];
        break;
    case NN_COMMENT:
        append_text_note(cursors.comment_owners[channel], channel, N_RIO_COMMENT, classified.rest);
        break;
    case NN_CONTROL_KEY:
        // Interned texts are compared by pointer. A null key, left when the TDC has no "E97",
        // therefore differs even from the empty text.
        if (text_from_position(line, 5) != header_keys.expected_results_key)
            msg_info("RIOMATCH",
                translate("Error Parameter", "RIO file doesn't match with tdc file",
                    "Used as a parameter for 'RIOMATCH' error message"));
        break;
    default:
        break;
    }
}

} // namespace

void reset_header_state() { header_keys = header_state(); }

void create_service(const classified_line &classified)
{
    report_node *header = cursors.header;
    report_node *service = create_report_node(N_SERVICE);
    service->service.number = classified.number;
    // The pair is taken as it stands now, so an "E17" line has to come before the "O" line it
    // belongs to.
    service->service.ptu_position = position_entry(7);
    service->name = intern(classified.rest);
    service->parent = header;
    append_node(header->header.services, service);
    cursors.current_service = service;
    cursors.comment_owners[0] = service;
}

symbol text_from_position(std::string_view line, size_t position)
{
    // The length test keeps substr in range. A short line gives an interned empty text, not null,
    // so an empty field can be told from one never read.
    return intern(position >= 1 && line.size() >= position ? line.substr(position - 1) : std::string_view());
}

void read_include_entry(std::string_view line)
{
    const size_t blank = line.find(' ');
    // Nothing is trimmed here, unlike in the position and insert lines: "E11  5 file" has an empty
    // number, read as 0, and the file "5 file".
    const std::string_view rest = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    const size_t next_blank = rest.find(' ');
    // Reporting does not stop the entry: "E11 3" still stores an empty text under 3, and "E11"
    // alone one under 0.
    if (blank == std::string_view::npos || next_blank == std::string_view::npos)
        msg_warning("STXERRRIO", line);
    const std::string_view number = rest.substr(0, next_blank);
    const std::string_view file
        = next_blank == std::string_view::npos ? std::string_view() : rest.substr(next_blank + 1);
    // The report writer names include files by these numbers; one outside the table cannot be named.
    if (!set_include_entry(leading_integer(number), intern(file)))
        msg_warning("DEBORDCASE", "set_include_entry");
}

// The table index is the distance of kind from NN_POSPTU plus 2, so the six position kinds have to
// stay consecutive and in table order in line_kind.
void read_position_entry(std::string_view line, line_kind kind)
{
    const size_t blank = line.find(' ');
    std::string pair = blank == std::string_view::npos ? std::string() : trim(line.substr(blank + 1));
    std::string first;
    // The error lets reading go on, but the empty second text then reaches text_to_int, which ends
    // the run; "E12 5" thus gives two messages.
    if (!take_word(pair, first))
        msg_error("STXERRTDC", line);
    const std::int32_t a = text_to_int(trim(first));
    const std::int32_t b = text_to_int(pair);
    // The six kinds give entries 2 ... 7, always inside the table.
    (void)set_position_entry(std::int32_t(kind - NN_POSPTU) + 2, { a, b });
}

void read_insert_entry(std::string_view line)
{
    std::string remainder(line);
    std::string code, words[4];
    bool complete = take_word(remainder, code);
    // The short circuit stops at the first missing blank and leaves the later words empty: in "I1
    // a b" the second word is the last one taken, so the entry is a and two empty texts.
    for (std::string &word : words)
        complete = complete && take_word(remainder, word);
    if (!complete)
        msg_error("STXERRTDC", line);
    // The second and the fourth word are not part of the entry.
    if (!add_insert_entry(intern(words[0]), intern(words[2]), intern(remainder)))
        msg_warning("DEBORDCASE", "add_insert_entry");
}

void read_tdc_header(symbol postpro_options)
{
    start_header(postpro_options);
    std::string line;
    while (peek_char(TDC_CHANNEL) != 'T' && next_line(TDC_CHANNEL, line) != 0)
        read_tdc_header_line(line);
    // peek_number gives -1 for a bare "T" as well, so -1 alone does not prove that the file has
    // ended.
    run_state.next_tdc_test_number = peek_char(TDC_CHANNEL) == 'T' ? peek_number(TDC_CHANNEL) : -1;
}

void read_results_header(int channel)
{
    if (channel != RIO_CHANNEL && channel != RIO2_CHANNEL)
        return;
    std::string line;
    for (;;) {
        const char first = peek_char(channel);
        if (first == 'R' || first == 'T' || next_line(channel, line) == 0)
            break;
        // Cleared before the length check, so even a skipped line counts; a file that starts with
        // a block leaves the flag as it was.
        run_state.no_result_since_tdc = 0;
        if (line.size() < 2) {
            msg_warning("STXERRTDC", line);
            continue;
        }
        read_results_header_line(line, channel);
    }
}
