#include "writer/fcov.h"

#include "diagnostics/ferror.h"
#include "files/fiofic.h"
#include "files/giofic.h"

#include <string>
#include <vector>

namespace {

// One group of the coverage file: the lines that follow a "G", "O" or "T" line, for the run, a service
// or a test.
struct coverage_group {
    char kind;          // 'G', 'O' or 'T', upper case whatever the file wrote
    std::int32_t key;   // 0 for G; the service's or test's number, -1 when the line gave none
    std::vector<std::string> lines;
    bool emitted = false;
};

// The coverage tool writes its lines through a 5,120-byte buffer: a longer line reaches us in pieces
// of at most this many characters, each piece being a line of its own (and classified as one).
constexpr size_t coverage_piece_max = 5119;

std::string coverage_file_name;
std::vector<coverage_group> groups;
bool loaded = false;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The key of an "O" or "T" line as a "%d" conversion reads it from the text after the letter: white
// space skipped, an optional sign, then digits; -1 when no digit follows. Values beyond 32 bits stop at
// the nearest limit.
std::int32_t group_key(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && is_space(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    if (at >= text.size() || text[at] < '0' || text[at] > '9')
        return -1;
    std::int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > std::int64_t(INT32_MAX) + 1)
            value = std::int64_t(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    return std::int32_t(value);
}

void read_coverage_piece(const std::string &piece)
{
    if (piece.empty())
        return;
    switch (piece[0]) {
    case 'G':
    case 'g':
        groups.push_back({'G', 0, {}});
        break;
    case 'O':
    case 'o':
        groups.push_back({'O', group_key(std::string_view(piece).substr(1)), {}});
        break;
    case 'T':
    case 't':
        groups.push_back({'T', group_key(std::string_view(piece).substr(1)), {}});
        break;
    case ' ':
    case '\t':
        // Text before the first group has no addressee.
        if (!groups.empty())
            groups.back().lines.push_back(piece.substr(1));
        break;
    default:
        break;
    }
}

void load_when_needed()
{
    if (!loaded)
        load_coverage();
}

} // namespace

void set_coverage_file(const std::string &name) { coverage_file_name = name; }

void load_coverage()
{
    // Set first: whatever happens below, the file is read at most once.
    loaded = true;
    if (coverage_file_name.empty())
        return;
    text_file *file = open_read(coverage_file_name);
    if (file == nullptr)
        msg_fatal("IMPOUVFIC", "CIO");
    std::string piece;
    while (read_physical_line(file, piece, coverage_piece_max))
        read_coverage_piece(piece);
    close_file(coverage_file_name, file, false);
}

void emit_coverage_group(char kind, std::int32_t key)
{
    load_when_needed();
    for (coverage_group &group : groups) {
        if (group.kind != kind || group.key != key || group.emitted)
            continue;
        // Written straight to the report's channel: records are complete when their writer returns, so
        // these lines fall between two records, in the order of the calls.
        std::string record;
        for (const std::string &text : group.lines) {
            record.assign("KL ");
            record.append(text);
            write_channel_line(REPORT_CHANNEL, record);
        }
        group.emitted = true;
        return;
    }
}

int coverage_lists(char kind, std::int32_t key, std::string_view name)
{
    load_when_needed();
    for (const coverage_group &group : groups) {
        if (group.kind != kind || group.key != key)
            continue;
        // Only the first group of the kind and key is asked; later ones are for later emissions.
        for (const std::string &text : group.lines) {
            const size_t start = text.find_first_not_of(" \t");
            const std::string_view listed
                = start == std::string::npos ? std::string_view() : std::string_view(text).substr(start);
            if (listed == name)
                return 1;
        }
        return 0;
    }
    return 0;
}

void reset_coverage()
{
    coverage_file_name.clear();
    groups.clear();
    loaded = false;
}
