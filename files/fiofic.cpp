#include "files/fiofic.h"

#include "diagnostics/exit_actions.h"
#include "diagnostics/ferror.h"
#include "files/giofic.h"
#include "files/msystm.h"

#include <array>

namespace
{

struct channel {
    text_file *file = nullptr;
    bool opened_here = false;
    std::string name;
    std::string look_ahead;
    bool look_ahead_set = false;
    bool read_error_reported = false;
};

std::array<channel, channel_count> channels;

channel *channel_at(int number)
{
    if (number < 0 || number >= channel_count)
        return nullptr;
    return &channels[size_t(number)];
}

constexpr const char *foreign_codes[] = { "AC", "BA", "CI", "CO", "CS", "DB", "DC", "DI", "DT", "EA", "ED", "EI", "FT",
    "GL", "HS", "ID", "IN", "LE", "LK", "LS", "MC", "ME", "MR", "MS", "NI", "NO", "NT", "OT", "PS", "PT", "PU", "PY",
    "SA", "SF", "SI", "SO", "ST", "SY", "TA", "TB", "TE", "TI", "TM", "TP", "TS", "TU", "TX", "US" };

// Every physical line of a results file is checked, so the codes are looked up by their two bytes in
// a table built once from the list rather than by a walk over it.
struct foreign_code_table {
    std::array<std::array<bool, 256>, 256> is_code {};
    constexpr foreign_code_table()
    {
        for (const char *code : foreign_codes)
            is_code[static_cast<unsigned char>(code[0])][static_cast<unsigned char>(code[1])] = true;
    }
};

constexpr foreign_code_table foreign_code_lookup;

// Results files carry records of other tools of the chain; these never reach the readers.
bool is_foreign_record(int number, const std::string &line)
{
    if ((number != RIO_CHANNEL && number != RIO2_CHANNEL) || line.size() < 2)
        return false;
    return foreign_code_lookup.is_code[static_cast<unsigned char>(line[0])][static_cast<unsigned char>(line[1])];
}

// The channels whose opening is checked (TDC, MDT) cannot go on without their file.
bool is_checked_channel(int number) { return number == TDC_CHANNEL || number == MDT_CHANNEL; }

// A read error is not the end of the file: it ends the run on a checked channel and is an error,
// reported once, on the others, whose file then ends there as one that could not be opened.
bool read_physical(int number, channel &ch, std::string &out)
{
    if (read_physical_line(ch.file, out, physical_line_max))
        return true;
    if (read_failed(ch.file) && !ch.read_error_reported) {
        ch.read_error_reported = true;
        if (is_checked_channel(number))
            msg_fatal("IMPOUVFIC", ch.name);
        msg_error("IMPOUVFIC", ch.name);
    }
    return false;
}

void clear_look_ahead(channel &ch)
{
    ch.look_ahead.clear();
    ch.look_ahead_set = false;
}

// A fatal or system report closes the channels before it ends the process, so that what the report
// file holds so far reaches the disk.
[[maybe_unused]] const bool closes_at_exit = register_exit_action(EXIT_CLOSE_FILES, close_channels_for_exit);

} // namespace

int open_channel(const std::string &root, int number)
{
    channel *ch = channel_at(number);
    if (ch == nullptr)
        return 0;
    clear_look_ahead(*ch);
    if (ch->opened_here)
        return 0;
    std::string name = root;
    if (number == TDC_CHANNEL)
        name += tdc_suffix();
    else if (number == RIO_CHANNEL)
        name += rio_suffix();
    else if (number == RIO2_CHANNEL)
        name += rio2_suffix();
    ch->name = name;
    ch->read_error_reported = false;
    ch->file = is_checked_channel(number) ? open_read_checked(name) : open_read(name);
    if (ch->file == nullptr)
        return 0;
    ch->opened_here = true;
    return 1;
}

int next_line(int number, std::string &out)
{
    out.clear();
    channel *ch = channel_at(number);
    if (ch == nullptr)
        return 0;
    if (ch->look_ahead_set) {
        // A line that was peeked at is delivered as it is, whatever it starts with.
        ch->look_ahead_set = false;
        out.swap(ch->look_ahead);
    } else {
        for (;;) {
            if (!read_physical(number, *ch, out)) {
                out.clear();
                return 0;
            }
            if (!out.empty() && out[0] == '*')
                continue;
            if (is_foreign_record(number, out))
                continue;
            break;
        }
    }
    for (;;) {
        if (!read_physical(number, *ch, ch->look_ahead)) {
            ch->look_ahead.clear();
            break;
        }
        if (!ch->look_ahead.empty() && ch->look_ahead[0] == '&') {
            out.append(ch->look_ahead, 1, std::string::npos);
            continue;
        }
        if (is_foreign_record(number, ch->look_ahead))
            continue;
        ch->look_ahead_set = true;
        break;
    }
    return 1;
}

char peek_char(int number)
{
    channel *ch = channel_at(number);
    if (ch == nullptr)
        return 0;
    if (!ch->look_ahead_set)
        ch->look_ahead_set = read_physical(number, *ch, ch->look_ahead);
    if (!ch->look_ahead_set || ch->look_ahead.empty())
        return 0;
    return ch->look_ahead[0];
}

const std::string *look_ahead_line(int number)
{
    const channel *ch = channel_at(number);
    if (ch == nullptr || !ch->look_ahead_set)
        return nullptr;
    return &ch->look_ahead;
}

void write_channel_line(int number, const std::string &text)
{
    channel *ch = channel_at(number);
    if (ch != nullptr && ch->file != nullptr)
        write_file_line(ch->name, ch->file, text);
}

void close_channel(int number, bool remove)
{
    channel *ch = channel_at(number);
    if (ch == nullptr)
        return;
    clear_look_ahead(*ch);
    if (!ch->opened_here)
        return;
    text_file *file = ch->file;
    // The channel is marked closed before the file is, so that a failing close, which ends the run,
    // does not meet this channel again.
    ch->file = nullptr;
    ch->opened_here = false;
    close_file(ch->name, file, remove);
}

void install_channel_file(int number, const std::string &name, text_file *file)
{
    if (channel *ch = channel_at(number)) {
        ch->name = name;
        ch->file = file;
        ch->opened_here = false;
    }
}

const std::string &channel_file_name(int number)
{
    static const std::string none;
    const channel *ch = channel_at(number);
    return ch != nullptr ? ch->name : none;
}

void close_channels_for_exit()
{
    for (int number = 0; number <= 7; ++number)
        close_channel(number, false);
}
