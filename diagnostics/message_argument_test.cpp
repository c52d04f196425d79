/*
 * Follows arguments from raw bytes through decoding and escaping to the finished console line, and
 * compares the result byte for byte. The expected bytes are UTF-8, so the cases hold only where
 * the local 8-bit encoding is UTF-8.
 */
#include "diagnostics/message_argument.h"

#include "diagnostics/catalogue.h"
#include "diagnostics/i18nerrgest.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace
{

class MessageArgument : public testing::Test
{
protected:
    // Without the catalogue, INCLIGTDC would come out in the form for unknown codes and no
    // expected line would match.
    static void SetUpTestSuite() { register_catalogue(); }

    // The console line of the warning INCLIGTDC with the byte argument `bytes`.
    static std::string line_of(const std::string &bytes)
    {
        const QByteArray line = build_message_line('W', "INCLIGTDC", QString(), message_argument(bytes));
        return std::string(line.constData(), size_t(line.size()));
    }
};

} // namespace

TEST_F(MessageArgument, BytesReachTheConsoleOnOneLineWithoutLoss)
{
    const struct {
        const char *what;
        // A std::string with the s suffix keeps the bytes after an embedded NUL; a plain char
        // pointer would end there before the code under test saw them.
        std::string bytes;
        std::string shown;
    } cases[] = {
        { "ASCII", "plain text", "plain text" },
        { "UTF-8 of two, three and four bytes", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
            "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80" },
        { "a Latin-1 byte", "Z\xE9t", "Z\xC3\xA9t" },
        { "bytes that never start UTF-8", "\x80\xBF\xC0\xFF", "\xC2\x80\xC2\xBF\xC3\x80\xC3\xBF" },
        { "overlong form", "\xC0\xAF", "\xC3\x80\xC2\xAF" },
        { "overlong three-byte form", "\xE0\x80\xAF", "\xC3\xA0\xC2\x80\xC2\xAF" },
        { "surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80" },
        { "above U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80" },
        { "sequence cut by the end", "a\xE2\x82", "a\xC3\xA2\xC2\x82" },
        { "sequence cut by an ASCII byte", "\xE2x\xAC", "\xC3\xA2x\xC2\xAC" },
        { "a NUL ends the text", "X\0abc"s, "X" },
        { "a NUL first leaves nothing", "\0\0"s, "" },
        { "control characters", "a\tb\nc\rd\x1b[2J\x7f\x01\x1f", "a\\x09b\\x0ac\\x0dd\\x1b[2J\\x7f\\x01\\x1f" },
        { "a backslash stays as it is", "C:\\x0a", "C:\\x0a" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A lone 0xE9 is decoded as U+00E9 and written as C3 A9. In E0 80 AF the second byte is
        // below the A0 that E0 requires, so each of the three bytes is decoded on its own.
        EXPECT_EQ(line_of(c.bytes), "Kovrin-W-INCLIGTDC,  Inconsistent line in the TDC file " + c.shown + "\n");
    }
}

TEST_F(MessageArgument, UnicodeArgumentsAreMadePrintableToo)
{
    // A text handed over as Unicode (a translation, a decoder token) follows the same rule, also in the
    // form of a code without catalogue entry.
    const QString argument = QStringLiteral("two\nlines") + QChar(u'\0') + QStringLiteral("after");
    // Of the three blanks after the comma, two belong to the prefix and one separates the empty
    // first argument from the second.
    EXPECT_EQ(build_message_line('E', "NOSUCHCODE", QString(), argument),
        QByteArray("Kovrin-E-NOSUCHCODE,   two\\x0alines\n"));
    EXPECT_EQ(printable_argument(QStringLiteral("\u00e9\u20ac\x7f")), QStringLiteral("\u00e9\u20ac\\x7f"));
}
