// The DDT scanner: tokens of a DDT file for the DDT grammar, with the line counter and the last token.
#pragma once

#include "types/tbsymb.h"

#include <string_view>

struct text_file;

/// Starts scanning `file` from its current position: line 1, at a line start, no token yet, a fresh
/// 16,384-byte buffer. Whatever an earlier start was scanning is dropped. The file stays the caller's;
/// `file_name` names it in the message of a read error.
void ddt_scanner_start(text_file *file, std::string_view file_name = {});

/// The next token: its kind (a token number of the DDT grammar, 0 at the end of the input) and, for a
/// token, the symbol of its exact text in `value`. An illegal character ends the run with the fatal
/// ILLCHAR, a read failure with the fatal IMPOUVFIC and the file's name; exhausted memory prints the
/// scanner's own line and exits with status 2.
int ddt_next_token(symbol *value);

/// The symbol of the last token handed out since the start; null before the first one.
symbol ddt_most_recent_token();

/// The current line: 1 plus the newlines scanned since the start.
int ddt_line_number();

/// The parser's error routine, for a syntax error and an exhausted parser stack alike: the fatal
/// LEXERRTDC with "<most recent token> : <line>". The parser's message is not used.
[[noreturn]] void report_ddt_syntax_error();

/// A readable name of a token kind for tests and traces: the keyword ("0_TYPE"), the punctuation
/// character ("*", "**" for the token ^), "NUMBER", "IDENT", "STRING_LIT", "CHAR_LIT", "DOTDOT",
/// "EOF" for 0, "?" for anything else.
const char *ddt_token_name(int kind);
