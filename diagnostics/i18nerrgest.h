// Message reporting by code: the console line, the error and warning counters, the end-of-run summary.
#pragma once

#include "diagnostics/message_argument.h"

#include <QByteArray>
#include <QString>
#include <string_view>

enum msg_level { LEVEL_INFORMATION, LEVEL_WARNING, LEVEL_ERROR, LEVEL_FATAL, LEVEL_SYSTEM };

/// Builds one console line for `code` at the level with `tag`: the prefix "Kovrin-<tag>-<code>,  ", the
/// catalogue text with its two lowest place markers replaced by `a1` and `a2` (or " <a2>" for a code
/// without catalogue entry) and a newline, in the local 8-bit encoding. Nothing in the arguments is
/// interpreted; each is first made printable (`printable_argument`), so the line is one whole line.
QByteArray build_message_line(char tag, std::string_view code, const QString &a1, const QString &a2);

/// Reports `code` with `argument` at `level`. Warnings and errors are counted before the line is built.
/// Fatal and system levels end the process (exit 7 and 9) after closing channels 0 to 7 and flushing
/// every stream; they do not return.
void report_message(msg_level level, std::string_view code, const QString &argument);
[[noreturn]] void report_terminal_message(msg_level level, std::string_view code, const QString &argument);

int error_count();
int warning_count();

/// Writes the summary line for the two counts and exits with 5 (errors), 3 (warnings only) or 0.
[[noreturn]] void msg_summary();

/// Flushes standard output, standard error and every report line written so far, then exits.
[[noreturn]] void terminate_process(int status);
