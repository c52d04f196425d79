// The report file <name>.rod, the line under assembly and the formatted record writer x_disp.
#pragma once

#include "types/tbsymb.h"

#include <initializer_list>
#include <string>
#include <string_view>

/// Creates or truncates `name` + ".rod" through the file services (a failure is fatal IMPOUVFIC),
/// installs the working hooks and enters the file as channel 7. A report still open is closed first.
void open_output_file(const std::string &name);

/// Closes the report file; it stays on disk. Channel 7 no longer has a file afterwards, and lines
/// finished after closing are dropped: nothing more reaches the report. Nothing when no report is open.
void close_output_file();

/// The report forms; ROD is the only one produced.
enum report_format { REPORT_FORMAT_ROD };
void set_report_format(report_format format);
void set_report_two_executions(bool two_executions);
/// The writer's copy of two_executions, as last set (false at start): the report images read it.
[[nodiscard]] bool report_two_executions();

/// The hooks of the line under assembly. Until the report is opened each slot holds a guard that ends
/// the run with the fatal error ERRINTFCT ("f_init not set", "f_flush not set" for f_append as well as
/// f_flush, "flush_function not set").
/// - `f_init` empties the line.
/// - `f_append` adds a text to it. When the line is not empty and would reach 8,191 characters, the
///   line so far is written first and the text starts a new line; so pieces shorter than that never
///   make a line longer than 8,190 characters, and a longer piece is kept whole on a line of its own.
/// - `f_flush` writes the line (an empty one too, as an empty line) and empties it.
/// - `flush_function` writes one finished line to the report; only `f_flush` calls it.
extern void (*f_init)();
extern void (*f_append)(std::string_view text);
extern void (*f_flush)();
extern void (*flush_function)(std::string_view line);

/// Writes `text` as one line of its own (f_init, f_append, f_flush).
void write_line(std::string_view text);

/// Starts a line with `text` as its first piece (f_init, f_append); the caller appends the rest and
/// finishes it with f_flush.
void start_line(std::string_view text);

/// One argument of `x_disp`, made implicitly from the value the directive expects: an `int` for "%d",
/// a `double` for "%f", a text (`const char *`, `std::string`, `std::string_view`) for "%s" and a
/// `symbol` for "%z". Wider or unsigned integers must be cast to `int` by the caller (the conversion
/// would be ambiguous otherwise); a null `const char *` reads as the empty text, a null symbol too.
struct x_arg {
    enum kind_t { INT, REAL, TEXT, SYMBOL };
    kind_t kind;
    int int_value = 0;
    double real_value = 0;
    std::string_view text;
    symbol sym = nullptr;

    x_arg(int value)
        : kind(INT)
        , int_value(value)
    {
    }
    x_arg(double value)
        : kind(REAL)
        , real_value(value)
    {
    }
    x_arg(const char *value)
        : kind(TEXT)
        , text(value != nullptr ? value : "")
    {
    }
    x_arg(std::string_view value)
        : kind(TEXT)
        , text(value)
    {
    }
    x_arg(const std::string &value)
        : kind(TEXT)
        , text(value)
    {
    }
    x_arg(symbol value)
        : kind(SYMBOL)
        , sym(value)
    {
    }
};

/// Writes one record line built from `format` and `args`, taken in order by the directives: "%d"
/// (decimal integer), "%f" (fixed notation with six decimals, "2.500000"), "%s" (the text unchanged),
/// "%z" (the symbol's text) and "%%" (one percent sign). Callers list the arguments in braces:
///     x_disp("DT %f %s", {duration, "ms"});
///     x_disp("NT %z", {test->name});
/// Any other directive, a format ending in "%", or a directive whose argument is missing or of another
/// kind ends the run with the system error ERRINTFCT "x_disp". Arguments beyond the directives are
/// ignored. A very long record may be split into several lines by the rule of `f_append`.
void x_disp(const char *format, std::initializer_list<x_arg> args = {});
