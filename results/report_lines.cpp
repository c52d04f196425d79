#include "results/report_lines.h"

#include "diagnostics/ferror.h"
#include "diagnostics/i18nutil.h"
#include "files/fiofic.h"
#include "types/mstrin.h"

#include <array>
#include <cctype>
#include <climits>

namespace
{

struct context_counters {
    int counter = 0;
    int saved_counter = 0;
};

// One state for the whole run: the TDC body reader, the MDT loader and the results readers all go
// through it, and the stub-block flag is shared by every context on purpose (the results reader asks
// whether the line just classified lies inside a stub block, whoever opened it).
struct numbering_state {
    std::array<context_counters, 4> contexts {};
    bool stub_block = false;
    int stub_count = 0;
    int test_base = 0;
    bool reset_pending = false;
};

numbering_state numbering;

struct header_code {
    std::string_view code;
    line_kind kind;
};

constexpr header_code header_codes[] = {
    { "C0", NN_COMMANDE },
    { "H0", NN_DATE },
    { "E0", NN_ENTETE },
    { "E00", NN_ENDRIO },
    { "E1", NN_NOMMACHINE },
    { "E2", NN_VERMACHINE },
    { "E3", NN_TYPSERVICE },
    { "E4", NN_NOMSOURCE },
    { "E5", NN_VERSOURCE },
    { "E6", NN_NOMTEST },
    { "E7", NN_CIBLE },
    { "E8", NN_VERPREPRO },
    { "E9", NN_LANGAGE },
    { "E10", NN_VERTEST },
    { "E11", NN_INCLPTU },
    { "E12", NN_POSPTU },
    { "E13", NN_POSSTUBPTU },
    { "E14", NN_POSELEMPTU },
    { "E15", NN_POSENVPTU },
    { "E16", NN_POSTESTPTU },
    { "E17", NN_POSSERVPTU },
    { "E20", NN_NOMSGDB },
    { "E30", NN_FICDONNEES },
    { "E97", NN_CONTROL_KEY },
    { "E98", NN_MDTNAME },
    { "E99", NN_SIGNADA95 },
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The kind of a header code, or NN_DEFAULT when the word is none. Only the whole first word counts:
// "E1x" is not "E1".
line_kind header_code_kind(std::string_view word)
{
    for (const header_code &entry : header_codes)
        if (entry.code == word)
            return entry.kind;
    return NN_DEFAULT;
}

line_kind letter_kind(char first, numbering_context context)
{
    switch (first) {
    case 'M':
        return NN_STUB;
    case 'L':
        return NN_PARAMSTUB;
    case 'O':
        return NN_OPERATION;
    case 'T':
        return NN_TEST;
    case 'R':
        return NN_REPEAT;
    case 'V':
        return NN_VAR;
    case 'N':
        return NN_INIT;
    case 'A':
        return NN_ARRAY;
    case 'F':
        return NN_FAMILLY;
    case 'S':
        return NN_SERVICE;
    case 'I':
        return NN_INSERT;
    case 'C':
    case 'X':
        return NN_COMMENT;
    case 'Q':
        return NN_REQUIREMENT;
    case 'P':
        return NN_STRUCT;
    case 'U':
        return NN_USE;
    case 'B':
        return NN_BLOC;
    case 'W':
        return NN_EXCEPTION;
    case 'D':
        return context == CONTEXT_TDC ? NN_COVERAGE : NN_DUREE_TEST;
    case 'K':
        return NN_ARRAYADA95;
    case 'G':
        return NN_SGDB;
    case 'J':
        return NN_CONSTLEARN;
    default:
        return NN_DEFAULT;
    }
}

// The digits from the second character on. A run of digits too long for an int saturates at INT_MAX
// rather than wrapping: a wrapped number could turn negative, and the readers subtract line numbers
// (stub number minus first stub number) and compare them as if they never were.
int read_line_number(std::string_view line)
{
    int number = 0;
    for (size_t i = 1; i < line.size() && is_digit(line[i]); ++i) {
        const int digit = line[i] - '0';
        if (number > (INT_MAX - digit) / 10)
            return INT_MAX;
        number = number * 10 + digit;
    }
    return number;
}

// Kinds whose lines may stand anywhere between the counted lines: they neither move the counter nor
// let it catch up with their number.
bool counts_in_sequence(line_kind kind)
{
    switch (kind) {
    case NN_PARAMSTUB:
    case NN_REPEAT:
    case NN_COMMENT:
    case NN_REQUIREMENT:
    case NN_EXCEPTION:
    case NN_ARRAYADA95:
    case NN_DUREE_TEST:
        return false;
    default:
        return true;
    }
}

// NN_INIT counts but is still accepted out of sequence: in the results an "N" line goes back to the
// test base before its own number is counted.
bool accepted_out_of_sequence(line_kind kind)
{
    switch (kind) {
    case NN_COMMENT:
    case NN_REQUIREMENT:
    case NN_PARAMSTUB:
    case NN_ARRAYADA95:
    case NN_EXCEPTION:
    case NN_REPEAT:
    case NN_INIT:
        return true;
    default:
        return false;
    }
}

enum rest_rule { NO_REST, REST_REQUIRED, REST_OPTIONAL };

rest_rule rest_rule_of(line_kind kind)
{
    switch (kind) {
    case NN_STUB:
    case NN_PARAMSTUB:
    case NN_OPERATION:
    case NN_TEST:
    case NN_REPEAT:
    case NN_FAMILLY:
    case NN_SERVICE:
    case NN_INSERT:
    case NN_COMMENT:
    case NN_REQUIREMENT:
    case NN_USE:
    case NN_BLOC:
        return REST_REQUIRED;
    case NN_VAR:
    case NN_ARRAY:
    case NN_SGDB:
        return REST_OPTIONAL;
    default:
        return NO_REST;
    }
}

int saturating_increment(int counter) { return counter == INT_MAX ? counter : counter + 1; }

// Before counting, the results go back to the numbers of the TDC test they refer to: a "T" line
// starts a new base, and after an "M", "N" or "T" line the next variable or array line may restart at
// that base. The stub-block flag is the one left by the previous line: inside a stub block the
// parameter numbers are not variable numbers and never re-base.
void rebase_rio_counter(char letter, std::string_view line, int number, int &counter)
{
    switch (letter) {
    case 'M':
        numbering.reset_pending = true;
        break;
    case 'T':
        numbering.test_base = number;
        counter = number;
        numbering.reset_pending = true;
        break;
    case 'N':
        counter = numbering.test_base;
        numbering.reset_pending = true;
        break;
    case 'A':
    case 'V':
        // A call count line ("V0 ...") is no variable line and never re-bases. The test is on the
        // second character, not on the number, so "V01" does not re-base either.
        if (letter == 'V' && line[1] == '0')
            break;
        if (numbering.reset_pending && !numbering.stub_block) {
            numbering.reset_pending = false;
            counter = numbering.test_base;
        }
        break;
    default:
        break;
    }
}

} // namespace

classified_line classify_line(std::string_view line, numbering_context context)
{
    const classified_view view = classify_line_view(line, context);
    return classified_line { view.kind, view.number, std::string(view.rest) };
}

classified_view classify_line_view(std::string_view line, numbering_context context)
{
    classified_view result { NN_DEFAULT, 0, std::string_view() };
    const char first = line.empty() ? '\0' : line[0];

    // Header codes carry no number and no rest and leave the numbering alone: the readers take their
    // texts from fixed positions. In the results "C0" is an ordinary comment numbered 0.
    if (first == 'C' || first == 'H' || first == 'E') {
        const line_kind kind = header_code_kind(line.substr(0, find_char(line, ' ')));
        if (kind != NN_DEFAULT && !(kind == NN_COMMANDE && context == CONTEXT_RIO)) {
            result.kind = kind;
            return result;
        }
    }

    result.kind = letter_kind(first, context);
    if (result.kind == NN_DEFAULT) {
        // "*" lines are comments that slipped past the line reader through its look-ahead.
        if (first != '*')
            msg_warning("INCLIGTDC", line);
        return result;
    }
    if (line.size() < 2 || !is_digit(line[1])) {
        msg_warning("STXERRTDC", line);
        return result;
    }
    result.number = read_line_number(line);
    const bool stub_line = first == 'M';

    context_counters &counters = numbering.contexts[context];
    if (context == CONTEXT_RIO)
        rebase_rio_counter(first, line, result.number, counters.counter);

    if (stub_line) {
        if (context == CONTEXT_MDT) {
            if (result.number != 0)
                ++numbering.stub_count;
        } else if (context != CONTEXT_RIO) {
            msg_warning("STXERRTDC", translate("Error Parameter", "stub not in mdt or rio"));
        }
    } else if (counts_in_sequence(result.kind)) {
        // The results count nothing themselves: their numbers are those of the TDC lines they refer
        // to, so only catching up applies there.
        if (context != CONTEXT_RIO)
            counters.counter = saturating_increment(counters.counter);
        if (result.number > counters.counter)
            counters.counter = result.number;
    }

    const bool in_sequence = counters.counter == result.number && result.kind != NN_EXCEPTION;
    const bool accepted = in_sequence || accepted_out_of_sequence(result.kind)
        || (stub_line && (context == CONTEXT_RIO || result.number == numbering.stub_count));
    if (!accepted) {
        // An "M0" or "V0" line out of sequence is normal (the end of a stub block, a call count line
        // not directly after its "M" line), and durations carry a unit, not a line number.
        const bool silent = (result.number == 0 && (stub_line || first == 'V')) || result.kind == NN_DUREE_TEST;
        if (!silent)
            msg_warning("STXERRTDC", line);
    } else if (const rest_rule rule = rest_rule_of(result.kind); rule != NO_REST) {
        const size_t blank = find_char(line, ' ');
        if (blank != std::string_view::npos)
            result.rest = trim_view(line.substr(blank + 1));
        else if (rule == REST_REQUIRED && context == CONTEXT_TDC && !(stub_line && result.number == 0))
            msg_error("STXERRTDC", line);
    }

    // Stub blocks number their lines from 1 and hand the outer numbering back at "M0", whether or not
    // the "M" line itself was in sequence.
    if (stub_line) {
        if (result.number != 0) {
            counters.saved_counter = counters.counter;
            counters.counter = 0;
            numbering.stub_block = true;
        } else {
            counters.counter = counters.saved_counter;
            result.kind = NN_ENDSTUB;
            numbering.stub_block = false;
        }
    }
    return result;
}

void reset_line_numbering() { numbering = numbering_state(); }

bool in_stub_block() { return numbering.stub_block; }

int mdt_stub_count() { return numbering.stub_count; }

int line_counter(numbering_context context) { return numbering.contexts[context].counter; }

int rio_test_base() { return numbering.test_base; }

void set_rio_test_base(int base) { numbering.test_base = base; }

int peek_number(int channel)
{
    const std::string *line = look_ahead_line(channel);
    if (line == nullptr || line->size() < 2 || !std::isdigit(static_cast<unsigned char>((*line)[1])))
        return -1;
    // Read as a C text: the number ends at a NUL byte like at any other character that is not a digit.
    return text_to_int(line->c_str() + 1);
}
