#include "diagnostics/message_argument.h"

#include <cstdint>

namespace
{

// The length of the valid UTF-8 sequence at the start of `bytes` and its code point, or 0 when the
// first byte does not start one: overlong forms, surrogates and values above U+10FFFF are not valid.
size_t utf8_sequence(std::string_view bytes, char32_t &code_point)
{
    const auto byte = [&](size_t i) { return std::uint8_t(bytes[i]); };
    const std::uint8_t lead = byte(0);
    size_t length = 0;
    char32_t value = 0;
    // The bounds of the second byte, narrower than 0x80 ... 0xBF where a lead allows overlong forms,
    // surrogates or values beyond U+10FFFF.
    std::uint8_t second_low = 0x80;
    std::uint8_t second_high = 0xBF;
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        if (lead == 0xE0)
            second_low = 0xA0;
        else if (lead == 0xED)
            second_high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        if (lead == 0xF0)
            second_low = 0x90;
        else if (lead == 0xF4)
            second_high = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const std::uint8_t low = i == 1 ? second_low : 0x80;
        const std::uint8_t high = i == 1 ? second_high : 0xBF;
        if (byte(i) < low || byte(i) > high)
            return 0;
        value = (value << 6) | (byte(i) & 0x3Fu);
    }
    code_point = value;
    return length;
}

} // namespace

QString message_argument(std::string_view bytes)
{
    // Input texts are NUL-terminated everywhere else: what follows a NUL is not part of the text.
    bytes = bytes.substr(0, bytes.find('\0'));
    QString text;
    text.reserve(qsizetype(bytes.size()));
    while (!bytes.empty()) {
        char32_t code_point = 0;
        size_t length = utf8_sequence(bytes, code_point);
        if (length == 0) {
            code_point = std::uint8_t(bytes[0]);
            length = 1;
        }
        if (code_point < 0x10000) {
            text += QChar(char16_t(code_point));
        } else {
            const char32_t rest = code_point - 0x10000;
            text += QChar(char16_t(0xD800 + (rest >> 10)));
            text += QChar(char16_t(0xDC00 + (rest & 0x3FF)));
        }
        bytes.remove_prefix(length);
    }
    return text;
}

QString printable_argument(const QString &text)
{
    static constexpr char hex_digits[] = "0123456789abcdef";
    QString printable;
    printable.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == 0)
            break;
        if (unit < 0x20 || unit == 0x7F) {
            printable += QStringLiteral("\\x");
            printable += QChar::fromLatin1(hex_digits[unit >> 4]);
            printable += QChar::fromLatin1(hex_digits[unit & 0xF]);
        } else {
            printable += c;
        }
    }
    return printable;
}
