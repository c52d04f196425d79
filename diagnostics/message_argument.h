// Message arguments: byte texts of input files decoded for the console, control characters made visible.
#pragma once

#include <QString>
#include <string_view>

/// Decodes a byte-text argument for a message. The text ends at its first NUL byte; valid UTF-8
/// sequences are taken as the characters they encode, and every other byte as Latin-1, so that no
/// byte of an input file is lost on the console (a lone 0xE9 comes out as U+00E9).
[[nodiscard]] QString message_argument(std::string_view bytes);
[[nodiscard]] inline QString message_argument(const char *bytes)
{
    return message_argument(bytes != nullptr ? std::string_view(bytes) : std::string_view());
}

/// `text` as it may stand inside one console line: it ends at its first U+0000, and every other
/// control character (below U+0020, and U+007F) is written as "\x" and two lower-case hex digits,
/// so that a line end or an escape sequence of an argument never splits or alters the line.
[[nodiscard]] QString printable_argument(const QString &text);
