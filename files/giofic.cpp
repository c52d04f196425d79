#include "files/giofic.h"

#include "diagnostics/exit_actions.h"
#include "diagnostics/ferror.h"
#include "files/copy_bytes.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

struct text_file {
    FILE *stream = nullptr;
    int descriptor = -1;
    bool writing = false;
    // Reading: a block of the file and the part of it not yet delivered.
    std::vector<char> block;
    size_t block_begin = 0;
    size_t block_end = 0;
    bool at_end = false;
    bool read_error = false; // a read failed: the file reads as ended from there on
    // Writing: complete lines not yet handed to the stream. `pending` is only raised after the bytes
    // of a line are in place, so a signal handler that reads it sees whole lines only.
    std::unique_ptr<char[]> output;
    std::atomic<size_t> pending { 0 };
    size_t committed = 0; // bytes of whole lines in the file so far
};

namespace
{

constexpr size_t read_block_size = 1 << 16;
constexpr size_t write_buffer_size = 1 << 16;
constexpr int max_writers = 8;

// Files open for writing, for the flush at process end and in the memory-fault handler.
std::atomic<text_file *> writers[max_writers];

std::string studio_log;

void register_writer(text_file *file)
{
    for (auto &slot : writers) {
        text_file *expected = nullptr;
        if (slot.compare_exchange_strong(expected, file))
            return;
    }
}

void unregister_writer(text_file *file)
{
    for (auto &slot : writers) {
        text_file *expected = file;
        slot.compare_exchange_strong(expected, nullptr);
    }
}

text_file *open_stream(const std::string &name, const char *mode, bool writing)
{
    FILE *stream = std::fopen(name.c_str(), mode);
    if (stream == nullptr)
        return nullptr;
    auto *file = new text_file;
    file->stream = stream;
    file->descriptor = fileno(stream);
    file->writing = writing;
    if (writing) {
        // The handle buffers whole lines itself; the stream writes each block straight through.
        std::setvbuf(stream, nullptr, _IONBF, 0);
        file->output = std::make_unique<char[]>(write_buffer_size);
        register_writer(file);
    } else {
        file->block.resize(read_block_size);
    }
    return file;
}

// Writes `count` bytes, whole lines only, straight through the stream. When the file takes only part
// of them (a full device, a file-size limit), it is cut back to the last whole line it received, so
// that what stays on disk is the report up to a line end. False on a failed write.
bool write_whole_lines(text_file *file, const char *bytes, size_t count)
{
    const size_t written = std::fwrite(bytes, 1, count, file->stream);
    if (written == count && std::ferror(file->stream) == 0) {
        file->committed += count;
        return true;
    }
    size_t whole = std::min(written, count);
    while (whole > 0 && bytes[whole - 1] != '\n')
        --whole;
    file->committed += whole;
    if (ftruncate(file->descriptor, off_t(file->committed)) != 0) {
        // Nothing more can be done about the part of a line: the write is reported as failed anyway.
    }
    return false;
}

// Hands the pending lines to the stream. False when the stream reports an error.
bool drain(text_file *file)
{
    const size_t count = file->pending.load();
    bool written = true;
    if (count > 0) {
        written = write_whole_lines(file, file->output.get(), count);
        file->pending.store(0);
    }
    return written && std::ferror(file->stream) == 0;
}

// The kind word of the studio log for a created file, by its extension; empty when there is none.
std::string studio_kind_word(const std::string &name)
{
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    if (name.compare(dot + 1, std::string::npos, "rod") == 0)
        return "ROD ";
    return {};
}

void add_studio_log_entry(const std::string &created)
{
    if (studio_log.empty())
        return;
    FILE *log = std::fopen(studio_log.c_str(), "a");
    if (log == nullptr)
        msg_fatal("IMPOUVFIC", studio_log);
    const std::string kind = studio_kind_word(created);
    bool failed = false;
    if (!kind.empty()) {
        const std::string line = kind + created + '\n';
        failed = std::fwrite(line.data(), 1, line.size(), log) != line.size();
    }
    if (std::fclose(log) != 0 || failed)
        msg_fatal("IMPECRFIC", studio_log);
}

// Reads up to `max_bytes` into `buffer`: the count, 0 at the end of the file or after a read error
// (then `read_error` is set). An interrupted read is tried again.
size_t read_stream(text_file *file, char *buffer, size_t max_bytes)
{
    if (file->at_end)
        return 0;
    for (;;) {
        const size_t count = std::fread(buffer, 1, max_bytes, file->stream);
        if (count > 0)
            return count;
        file->at_end = true;
        if (std::ferror(file->stream) == 0)
            return 0;
        if (errno != EINTR) {
            file->read_error = true;
            return 0;
        }
        file->at_end = false;
        std::clearerr(file->stream);
    }
}

bool refill(text_file *file)
{
    file->block_begin = 0;
    file->block_end = read_stream(file, file->block.data(), file->block.size());
    return file->block_end > 0;
}

// Every end of the process through the diagnostics writes out what the buffered writers still hold.
[[maybe_unused]] const bool flushes_at_exit = register_exit_action(EXIT_FLUSH_STREAMS, flush_pending_output);

} // namespace

text_file *open_read_checked(const std::string &name)
{
    text_file *file = open_stream(name, "r", false);
    if (file == nullptr)
        msg_fatal("IMPOUVFIC", name);
    return file;
}

text_file *open_read(const std::string &name) { return open_stream(name, "r", false); }

text_file *open_write(const std::string &name)
{
    text_file *file = open_stream(name, "w+", true);
    if (file == nullptr)
        msg_fatal("IMPOUVFIC", name);
    add_studio_log_entry(name);
    return file;
}

namespace
{

// The rare part of write_file_line, kept out of line so that the common case stays a copy: the buffer
// is drained first, and a line larger than the whole buffer goes to the stream directly.
[[gnu::noinline]] void write_line_through(const std::string &name, text_file *file, std::string_view text)
{
    const size_t needed = text.size() + 1;
    if (!drain(file))
        msg_fatal("IMPECRFIC", name);
    if (needed > write_buffer_size) {
        std::string line(text);
        line += '\n';
        if (!write_whole_lines(file, line.data(), line.size()))
            msg_fatal("IMPECRFIC", name);
        return;
    }
    std::memcpy(file->output.get(), text.data(), text.size());
    file->output[text.size()] = '\n';
    file->pending.store(needed, std::memory_order_release);
}

} // namespace

char *line_room(const std::string &name, text_file *file, size_t capacity)
{
    if (file == nullptr || !file->writing || capacity >= write_buffer_size)
        return nullptr;
    // The newline that commit_line adds needs its byte too.
    if (capacity + 1 > write_buffer_size - file->pending.load(std::memory_order_relaxed) && !drain(file))
        msg_fatal("IMPECRFIC", name);
    return file->output.get() + file->pending.load(std::memory_order_relaxed);
}

void commit_line(text_file *file, size_t length)
{
    const size_t at = file->pending.load(std::memory_order_relaxed);
    file->output[at + length] = '\n';
    file->pending.store(at + length + 1, std::memory_order_release);
}

void write_file_line(const std::string &name, text_file *file, std::string_view text)
{
    if (file == nullptr || !file->writing)
        return;
    const size_t needed = text.size() + 1;
    // Only this thread and its own signal handler touch `pending`: release ordering keeps the line's
    // bytes ahead of the raise without the full fence a sequentially consistent store costs per line.
    const size_t at = file->pending.load(std::memory_order_relaxed);
    if (needed > write_buffer_size - at) {
        write_line_through(name, file, text);
        return;
    }
    copy_bytes(file->output.get() + at, text.data(), text.size());
    file->output[at + text.size()] = '\n';
    file->pending.store(at + needed, std::memory_order_release);
}

void close_file(const std::string &name, text_file *file, bool remove)
{
    if (file == nullptr)
        return;
    bool failed = false;
    if (file->writing) {
        unregister_writer(file);
        failed = !drain(file);
    }
    failed = std::fclose(file->stream) != 0 || failed;
    delete file;
    if (failed)
        msg_fatal("IMPFERFIC", name);
    if (remove && std::remove(name.c_str()) != 0)
        msg_fatal("IMPFERFIC", name);
}

bool read_physical_line(text_file *file, std::string &out, size_t max_chars)
{
    out.clear();
    if (file == nullptr || file->writing)
        return false;
    bool newline_seen = false;
    while (out.size() < max_chars) {
        if (file->block_begin == file->block_end && !refill(file))
            break;
        const char *start = file->block.data() + file->block_begin;
        const size_t available = std::min(file->block_end - file->block_begin, max_chars - out.size());
        const void *newline = std::memchr(start, '\n', available);
        const size_t taken = newline != nullptr ? size_t(static_cast<const char *>(newline) - start) + 1 : available;
        out.append(start, taken);
        file->block_begin += taken;
        if (newline != nullptr) {
            newline_seen = true;
            break;
        }
    }
    const bool hit_end = !newline_seen && out.size() < max_chars;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return !(out.empty() && hit_end);
}

size_t read_block(text_file *file, char *buffer, size_t max_bytes, bool &failed)
{
    if (file == nullptr || file->writing || max_bytes == 0)
        return 0;
    // What an earlier line read left in the handle's block comes first, so both ways of reading can
    // follow each other on one file.
    if (file->block_begin < file->block_end) {
        const size_t taken = std::min(file->block_end - file->block_begin, max_bytes);
        std::memcpy(buffer, file->block.data() + file->block_begin, taken);
        file->block_begin += taken;
        return taken;
    }
    // A read error is the caller's to report.
    const size_t count = read_stream(file, buffer, max_bytes);
    if (count == 0 && file->read_error)
        failed = true;
    return count;
}

bool read_failed(const text_file *file) { return file != nullptr && file->read_error; }

void flush_pending_output()
{
    for (auto &slot : writers) {
        if (text_file *file = slot.load())
            drain(file);
    }
}

void flush_pending_output_from_signal()
{
    for (auto &slot : writers) {
        text_file *file = slot.load();
        if (file == nullptr)
            continue;
        const size_t count = file->pending.load();
        const int descriptor = file->descriptor;
        size_t done = 0;
        while (done < count) {
            const ssize_t written = ::write(descriptor, file->output.get() + done, count - done);
            if (written <= 0)
                break;
            done += size_t(written);
        }
        file->pending.store(0);
    }
}

void set_studio_log(const std::string &name) { studio_log = name; }
