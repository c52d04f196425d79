#include "writer/fcov.h"

#include "diagnostics/ferror.h"
#include "files/fiofic.h"
#include "files/giofic.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{

// One group of the coverage file: the lines that follow a "G", "O" or "T" line, for the run, a service
// or a test. A group's text lines follow each other in `text_lines`, since a text line always belongs
// to the latest group.
struct coverage_group {
    char kind; // 'G', 'O' or 'T', upper case whatever the file wrote
    std::int32_t key; // 0 for G; the service's or test's number, -1 when the line gave none
    size_t first_line; // its first entry of `text_lines`
    size_t line_count = 0;
    bool emitted = false;
    size_t next_same = none; // the next group of the same kind and key in file order
    static constexpr size_t none = std::numeric_limits<size_t>::max();
};

// A text line as a part of `coverage_texts`.
struct text_span {
    size_t offset;
    size_t length;
};

// The groups of one kind and key: the first one in file order, the first not yet emitted one (groups
// are emitted in file order, so that is the one after the last emitted) and the last one, to which the
// next group of the file with this kind and key is chained. A slot whose `first_group` is `none` is
// free.
struct group_index_entry {
    std::uint64_t key = 0;
    size_t first_group = coverage_group::none;
    size_t next_to_emit = coverage_group::none;
    size_t last_group = coverage_group::none;
};

// A group of more lines than this has its listed names put in a hash set at its first query, so that
// many "D" lines asking one large group do not each read it again; smaller ones are simply read.
constexpr size_t names_set_threshold = 32;

std::string coverage_file_name;
std::vector<coverage_group> groups;
std::string coverage_texts; // the texts of all text lines, one after the other
std::vector<text_span> text_lines;
// An open-addressing hash table of the kinds and keys, at most half full, made once the file is read:
// one lookup per emission or query, whatever the number of groups.
std::vector<group_index_entry> group_index;
// The views point into `coverage_texts`, which no longer changes once the file is read.
std::unordered_map<size_t, std::unordered_set<std::string_view>> large_group_names;
bool loaded = false;

std::uint64_t index_key(char kind, std::int32_t key)
{
    return (std::uint64_t(static_cast<unsigned char>(kind)) << 32) | std::uint64_t(std::uint32_t(key));
}

std::string_view text_of(size_t line)
{
    const text_span &span = text_lines[line];
    return std::string_view(coverage_texts).substr(span.offset, span.length);
}

// A text line as a listed name: without its leading blanks and tabs.
std::string_view listed_name(size_t line)
{
    const std::string_view text = text_of(line);
    const size_t start = text.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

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
    constexpr std::int64_t int32_max = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > int32_max + 1)
            value = int32_max + 1;
    }
    if (negative)
        value = -value;
    if (value > int32_max)
        value = int32_max;
    return std::int32_t(value);
}

void start_group(char kind, std::int32_t key) { groups.push_back({ kind, key, text_lines.size() }); }

void read_coverage_line(const std::string &line)
{
    if (line.empty())
        return;
    switch (line[0]) {
    case 'G':
    case 'g':
        start_group('G', 0);
        break;
    case 'O':
    case 'o':
        start_group('O', group_key(std::string_view(line).substr(1)));
        break;
    case 'T':
    case 't':
        start_group('T', group_key(std::string_view(line).substr(1)));
        break;
    case ' ':
    case '\t':
        // Text before the first group has no addressee.
        if (!groups.empty()) {
            text_lines.push_back({ coverage_texts.size(), line.size() - 1 });
            coverage_texts.append(line, 1);
            ++groups.back().line_count;
        }
        break;
    default:
        break;
    }
}

// The slot of `key`: its entry, or the free slot where it goes. The table is never full.
group_index_entry &index_slot(std::uint64_t key)
{
    // The bits of kind and key mixed (the finaliser of splitmix64), so that runs of numbers spread.
    std::uint64_t mixed = key;
    mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9ULL;
    mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111ebULL;
    mixed ^= mixed >> 31;
    const size_t mask = group_index.size() - 1;
    for (size_t at = size_t(mixed) & mask;; at = (at + 1) & mask) {
        group_index_entry &slot = group_index[at];
        if (slot.first_group == coverage_group::none || slot.key == key)
            return slot;
    }
}

// Enters every group under its kind and key, chaining the groups of one kind and key in file order.
void make_group_index()
{
    size_t slot_count = 16;
    while (slot_count < 2 * groups.size())
        slot_count *= 2;
    group_index.assign(slot_count, group_index_entry {});
    for (size_t i = 0; i < groups.size(); ++i) {
        const std::uint64_t key = index_key(groups[i].kind, groups[i].key);
        group_index_entry &slot = index_slot(key);
        if (slot.first_group == coverage_group::none)
            slot = { key, i, i, i };
        else
            groups[std::exchange(slot.last_group, i)].next_same = i;
    }
}

void load_when_needed()
{
    if (!loaded)
        load_coverage();
}

group_index_entry *find_entry(char kind, std::int32_t key)
{
    if (group_index.empty())
        return nullptr;
    group_index_entry &slot = index_slot(index_key(kind, key));
    return slot.first_group == coverage_group::none ? nullptr : &slot;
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
    // Lines are read whole, however long: a piece of a long line taken as a line of its own would be
    // classified again by its first character and could start a group or be dropped.
    std::string line;
    while (read_physical_line(file, line, std::numeric_limits<size_t>::max()))
        read_coverage_line(line);
    // A file that opens but cannot be read (a directory) is no coverage file either: taken as empty, it
    // would fail every virtual coverage check without a word.
    const bool failed = read_failed(file);
    close_file(coverage_file_name, file, false);
    if (failed)
        msg_fatal("IMPOUVFIC", "CIO");
    make_group_index();
}

void emit_coverage_group(char kind, std::int32_t key)
{
    load_when_needed();
    group_index_entry *entry = find_entry(kind, key);
    if (entry == nullptr || entry->next_to_emit == coverage_group::none)
        return;
    coverage_group &group = groups[entry->next_to_emit];
    entry->next_to_emit = group.next_same;
    // Written straight to the report's channel: records are complete when their writer returns, so
    // these lines fall between two records, in the order of the calls.
    std::string record;
    for (size_t line = group.first_line; line < group.first_line + group.line_count; ++line) {
        record.assign("KL ");
        record.append(text_of(line));
        write_channel_line(REPORT_CHANNEL, record);
    }
    group.emitted = true;
}

int coverage_lists(char kind, std::int32_t key, std::string_view name)
{
    load_when_needed();
    const group_index_entry *entry = find_entry(kind, key);
    if (entry == nullptr)
        return 0;
    // Only the first group of the kind and key is asked, emitted or not; later ones are for later
    // emissions.
    const coverage_group &group = groups[entry->first_group];
    const size_t end = group.first_line + group.line_count;
    if (group.line_count <= names_set_threshold) {
        for (size_t line = group.first_line; line < end; ++line)
            if (listed_name(line) == name)
                return 1;
        return 0;
    }
    auto names = large_group_names.find(entry->first_group);
    if (names == large_group_names.end()) {
        names = large_group_names.emplace(entry->first_group, std::unordered_set<std::string_view>()).first;
        names->second.reserve(group.line_count);
        for (size_t line = group.first_line; line < end; ++line)
            names->second.insert(listed_name(line));
    }
    return names->second.count(name) != 0 ? 1 : 0;
}

void reset_coverage()
{
    coverage_file_name.clear();
    groups.clear();
    coverage_texts.clear();
    text_lines.clear();
    group_index.clear();
    large_group_names.clear();
    loaded = false;
}
