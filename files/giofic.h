// File services: opening for reading and writing, writing a line, closing, each failure a fatal error.
#pragma once

#include <string>
#include <string_view>

/// An open text file. Writes are collected in a fixed buffer of the handle and written out in blocks;
/// only complete lines ever reach the buffer, so what is pending can be written out from anywhere,
/// even from the memory-fault handler.
struct text_file;

/// Opens `name` for reading; on failure the fatal error IMPOUVFIC with the name (does not return).
text_file *open_read_checked(const std::string &name);

/// Opens `name` for reading; null on failure, without a message.
text_file *open_read(const std::string &name);

/// Creates or truncates `name` for writing; on failure the fatal error IMPOUVFIC with the name. Then
/// appends the created file to the studio log, when one is configured.
text_file *open_write(const std::string &name);

/// Writes `text` and a newline; a write error is the fatal error IMPECRFIC with `name`.
void write_file_line(const std::string &name, text_file *file, std::string_view text);

/// Room for assembling a line of up to `capacity` bytes directly where the file's next line goes, so
/// that a line built piece by piece needs no copy when it is finished. The pending lines are written
/// out first when the buffer has not that much room left (a write error is the fatal error IMPECRFIC
/// with `name`). Null when the file is not open for writing or the buffer could never hold that much.
/// The bytes count for nothing until `commit_line`; no other write to the file may come between.
[[nodiscard]] char *line_room(const std::string &name, text_file *file, size_t capacity);

/// Ends the `length` bytes assembled at the room that `line_room` gave as one line of the file, its
/// newline added. `length` is at most the capacity asked for.
void commit_line(text_file *file, size_t length);

/// Closes `file` (nothing for null) and, with `remove`, removes it afterwards. A close or removal
/// failure is the fatal error IMPFERFIC with `name`.
void close_file(const std::string &name, text_file *file, bool remove);

/// Reads one physical line of at most `max_chars` characters, or up to and including the next newline,
/// into `out` without its trailing newline and carriage-return characters. False at the end of the
/// file: no characters were left, or only line-end characters before the end; a read error ends the
/// file in the same way, and `read_failed` tells it apart.
bool read_physical_line(text_file *file, std::string &out, size_t max_chars);

/// True once a read of `file` has failed (a directory opens but cannot be read); the file then reads
/// as ended. False for null.
[[nodiscard]] bool read_failed(const text_file *file);

/// Reads up to `max_bytes` bytes of `file` into `buffer`, whatever they are (NUL bytes and line ends
/// included), for readers that do their own framing. The count read; 0 at the end of the file. A read
/// error gives 0 with `failed` set; `failed` is left alone otherwise.
size_t read_block(text_file *file, char *buffer, size_t max_bytes, bool &failed);

/// Writes out the lines pending in every file open for writing. Best effort, reports nothing: it runs
/// while the process ends.
void flush_pending_output();

/// The same, restricted to what may run inside a signal handler.
void flush_pending_output_from_signal();

/// The studio log: name of a file to which every created file is appended; empty for none.
void set_studio_log(const std::string &name);
