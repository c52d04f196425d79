#include "writer/line_writer.h"

#include "diagnostics/ferror.h"
#include "files/copy_bytes.h"
#include "files/fiofic.h"
#include "files/giofic.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

namespace
{

// A line built from pieces shorter than this minus one never exceeds 8,190 characters; the room is
// reserved once so that assembling a record allocates nothing. A single larger piece grows the line.
constexpr size_t line_capacity = 8192;
constexpr size_t split_length = line_capacity - 1;

// Literal runs of a format are appended in chunks of this many characters. The chunk boundaries decide
// where a long record is split, so they are kept as they are.
constexpr size_t chunk_length = 1001;

// The line under assembly. While the report's own hooks are in use it is built directly in the report
// file's buffer, where the finished line is committed without a copy; otherwise, and for a piece too
// long for that room, in storage of its own, reserved once for a whole line and grown only by such a
// piece.
class line_buffer
{
public:
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] size_t size() const { return size_; }
    [[nodiscard]] bool in_place() const { return in_place_; }
    [[nodiscard]] std::string_view view() const { return std::string_view(bytes_, size_); }

    /// Empties the line; it leaves the room it had in the report's buffer.
    void clear()
    {
        size_ = 0;
        in_place_ = false;
        bytes_ = own_.get();
        capacity_ = own_capacity_;
    }

    /// Builds the (empty) line in `room`, which holds `capacity` bytes.
    void place(char *room, size_t capacity)
    {
        bytes_ = room;
        capacity_ = capacity;
        in_place_ = true;
    }

    /// Moves the line out of the report's buffer into its own storage.
    void detach()
    {
        if (in_place_)
            move_to_own(size_);
    }

    void append(std::string_view text)
    {
        if (text.size() > capacity_ - size_)
            move_to_own(size_ + text.size());
        copy_bytes(bytes_ + size_, text.data(), text.size());
        size_ += text.size();
    }

private:
    [[gnu::noinline]] void move_to_own(size_t needed)
    {
        if (needed > own_capacity_) {
            const size_t capacity = std::max(needed, std::max(own_capacity_ * 2, line_capacity));
            auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
            if (size_ > 0)
                std::memcpy(bytes.get(), bytes_, size_);
            own_ = std::move(bytes);
            own_capacity_ = capacity;
        } else if (in_place_ && size_ > 0) {
            std::memcpy(own_.get(), bytes_, size_);
        }
        bytes_ = own_.get();
        capacity_ = own_capacity_;
        in_place_ = false;
    }

    std::unique_ptr<char[]> own_;
    size_t own_capacity_ = 0;
    char *bytes_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    bool in_place_ = false;
};

std::string report_path;
text_file *report = nullptr;
line_buffer line;
report_format format_in_use = REPORT_FORMAT_ROD;
bool two_executions_in_use = false;

void guard_init() { msg_fatal("ERRINTFCT", "f_init not set"); }
void guard_append(std::string_view) { msg_fatal("ERRINTFCT", "f_flush not set"); }
void guard_flush() { msg_fatal("ERRINTFCT", "f_flush not set"); }
void guard_flush_function(std::string_view) { msg_fatal("ERRINTFCT", "flush_function not set"); }

void line_init() { line.clear(); }

// After the report is closed the handle is gone; a line finished then is dropped.
void write_report_line(std::string_view text)
{
    if (report != nullptr)
        write_file_line(report_path, report, text);
}

// Whether a finished line goes straight into the open report, so that it can be built in place there.
bool lines_reach_report() { return report != nullptr && flush_function == write_report_line; }

// A line is given its room in the report's buffer when its first piece arrives: nothing else writes
// to the report while the line is built, since records are written one after the other.
void place_empty_line()
{
    if (lines_reach_report())
        if (char *room = line_room(report_path, report, line_capacity))
            line.place(room, line_capacity);
}

// The split, kept out of line so that the common append stays a copy.
[[gnu::noinline]] void split_and_append(std::string_view text)
{
    f_flush();
    f_init();
    place_empty_line();
    line.append(text);
}

void line_append(std::string_view text)
{
    // An empty text needs no room: splitting for it would only write the line early and, at the end of
    // a record whose last piece was very long, leave an empty line behind it.
    if (text.empty())
        return;
    if (line.empty()) {
        if (!line.in_place())
            place_empty_line();
    } else if (line.size() + text.size() >= split_length) {
        split_and_append(text);
        return;
    }
    line.append(text);
}

void line_flush()
{
    if (line.in_place()) {
        if (lines_reach_report()) {
            commit_line(report, line.size());
            line.clear();
            return;
        }
        line.detach();
    }
    flush_function(line.view());
    line.clear();
}

[[noreturn]] void bad_format() { msg_system("ERRINTFCT", "x_disp"); }

// "%f" of a real: fixed notation with six decimals, as the C locale writes it ("2.500000"), which the
// run keeps for numbers. to_chars gives the same digits without a formatted print's cost; `size`
// holds the longest real (309 digits before the point).
std::string_view fixed_six(char *buffer, size_t size, double value)
{
    const auto written = std::to_chars(buffer, buffer + size, value, std::chars_format::fixed, 6);
    return std::string_view(buffer, static_cast<size_t>(written.ptr - buffer));
}

const x_arg &next_argument(std::initializer_list<x_arg> args, const x_arg *&next, x_arg::kind_t kind)
{
    if (next == args.end() || next->kind != kind)
        bad_format();
    return *next++;
}

} // namespace

void (*f_init)() = guard_init;
void (*f_append)(std::string_view) = guard_append;
void (*f_flush)() = guard_flush;
void (*flush_function)(std::string_view) = guard_flush_function;

void open_output_file(const std::string &name)
{
    close_output_file();
    report_path = name + ".rod";
    report = open_write(report_path);
    line.clear();
    f_init = line_init;
    f_append = line_append;
    f_flush = line_flush;
    flush_function = write_report_line;
    install_channel_file(REPORT_CHANNEL, report_path, report);
}

void close_output_file()
{
    if (report == nullptr)
        return;
    // Channel 7 and the writer let go of the handle before it is closed: a failing close ends the run,
    // and the exit path must not meet the closed handle again.
    // A line under assembly in the file's buffer moves out of it first: it is dropped when finished.
    line.detach();
    text_file *file = report;
    report = nullptr;
    install_channel_file(REPORT_CHANNEL, report_path, nullptr);
    close_file(report_path, file, false);
}

void set_report_format(report_format format) { format_in_use = format; }
void set_report_two_executions(bool two_executions) { two_executions_in_use = two_executions; }
bool report_two_executions() { return two_executions_in_use; }

void write_line(std::string_view text)
{
    // With the report's own hooks the text is the whole line: on the empty line it cannot split.
    if (f_init == line_init && f_append == line_append && f_flush == line_flush) {
        line.clear();
        flush_function(text);
        return;
    }
    f_init();
    f_append(text);
    f_flush();
}

void start_line(std::string_view text)
{
    // With the report's own hooks they are called directly, without the indirections.
    if (f_init == line_init && f_append == line_append) {
        line_init();
        line_append(text);
        return;
    }
    f_init();
    f_append(text);
}

namespace
{

// The record appended piece by piece through the hooks; pieces decide where a long record is split.
void append_record_pieces(std::string_view walk, std::initializer_list<x_arg> args)
{
    f_init();
    const x_arg *next = args.begin();
    size_t chunk_begin = 0;
    size_t at = 0;
    while (at < walk.size()) {
        if (walk[at] != '%') {
            if (at - chunk_begin >= chunk_length) {
                f_append(walk.substr(chunk_begin, at - chunk_begin));
                chunk_begin = at;
            }
            ++at;
            continue;
        }
        f_append(walk.substr(chunk_begin, at - chunk_begin));
        if (at + 1 == walk.size())
            bad_format();
        const char directive = walk[at + 1];
        at += 2;
        chunk_begin = at;
        char number[1024];
        switch (directive) {
        case '%':
            // The second percent sign opens the next chunk.
            chunk_begin = at - 1;
            break;
        case 'd': {
            // Integers are the most frequent directive (three per position record): to_chars writes the
            // same digits as "%d" without the cost of a formatted print.
            const auto written
                = std::to_chars(number, number + sizeof number, next_argument(args, next, x_arg::INT).int_value);
            f_append(std::string_view(number, static_cast<size_t>(written.ptr - number)));
            break;
        }
        case 'f':
            f_append(fixed_six(number, sizeof number, next_argument(args, next, x_arg::REAL).real_value));
            break;
        case 's':
            f_append(next_argument(args, next, x_arg::TEXT).text);
            break;
        case 'z':
            f_append(symbol_view(next_argument(args, next, x_arg::SYMBOL).sym));
            break;
        default:
            bad_format();
        }
    }
    f_append(walk.substr(chunk_begin, at - chunk_begin));
    f_flush();
}

// A record formatted whole, below the split length; kept between calls so that formatting allocates
// nothing.
struct whole_record {
    char bytes[split_length];
    size_t size = 0;

    // Appends `piece` unless the record would reach the split length with it.
    [[nodiscard]] bool append(std::string_view piece)
    {
        if (size + piece.size() >= split_length)
            return false;
        copy_bytes(bytes + size, piece.data(), piece.size());
        size += piece.size();
        return true;
    }
};

whole_record record;

// The argument of a directive, or null when it is missing or of another kind.
const x_arg *take_argument(std::initializer_list<x_arg> args, const x_arg *&next, x_arg::kind_t kind)
{
    if (next == args.end() || next->kind != kind)
        return nullptr;
    return next++;
}

// Formats the whole record into `out` with the rules of x_disp. False as soon as the record would
// reach the split length or when the format is faulty: the caller then writes it piece by piece,
// which splits it or reports the fault.
[[nodiscard]] bool format_whole_record(whole_record &out, std::string_view walk, std::initializer_list<x_arg> args)
{
    out.size = 0;
    const x_arg *next = args.begin();
    size_t at = 0;
    while (at < walk.size()) {
        // Literal runs of record formats are a few characters: they are copied as they are scanned,
        // with one check of the room for what is left of the format.
        if (out.size + (walk.size() - at) >= split_length)
            return false;
        size_t percent = at;
        while (percent < walk.size() && walk[percent] != '%')
            out.bytes[out.size++] = walk[percent++];
        if (percent == walk.size())
            return true;
        if (percent + 1 == walk.size())
            return false;
        at = percent + 2;
        const x_arg *argument = nullptr;
        switch (walk[percent + 1]) {
        case '%':
            if (!out.append("%"))
                return false;
            continue;
        case 'd': {
            if ((argument = take_argument(args, next, x_arg::INT)) == nullptr)
                return false;
            char number[32];
            const auto written = std::to_chars(number, number + sizeof number, argument->int_value);
            if (!out.append(std::string_view(number, static_cast<size_t>(written.ptr - number))))
                return false;
            continue;
        }
        case 'f': {
            if ((argument = take_argument(args, next, x_arg::REAL)) == nullptr)
                return false;
            char number[1024];
            if (!out.append(fixed_six(number, sizeof number, argument->real_value)))
                return false;
            continue;
        }
        case 's':
            if ((argument = take_argument(args, next, x_arg::TEXT)) == nullptr || !out.append(argument->text))
                return false;
            continue;
        case 'z':
            if ((argument = take_argument(args, next, x_arg::SYMBOL)) == nullptr
                || !out.append(symbol_view(argument->sym)))
                return false;
            continue;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

void x_disp(const char *format, std::initializer_list<x_arg> args)
{
    const std::string_view walk(format != nullptr ? format : "");
    // With the report's own hooks, a record that stays below the split is formatted whole and written
    // as the finished line: its pieces could not have split it, so the line is the one that assembling
    // it piece by piece gives. Every other record, and every fault of the format, takes the piecewise
    // path.
    if (f_init == line_init && f_append == line_append && f_flush == line_flush
        && format_whole_record(record, walk, args)) {
        line.clear();
        flush_function(std::string_view(record.bytes, record.size));
        return;
    }
    append_record_pieces(walk, args);
}
