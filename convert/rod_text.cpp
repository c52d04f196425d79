/*
 * Turns raw report bytes into text fit for XML and HTML, escapes such text for markup, and
 * converts durations to seconds.
 */
#include "convert/rod_text.h"

#include <QStringDecoder>

QString rod_text(std::string_view bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error, so it leads to the
    // Latin-1 reading instead of being held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // Meaningful only after the conversion to QString above, which does the decoding.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    for (QChar &c : text) {
        const char16_t code = c.unicode();
        if ((code < 0x20 && code != u'\t' && code != u'\n' && code != u'\r') || code == 0xFFFE || code == 0xFFFF)
            c = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

QString html_escaped(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    // A single pass over the source, so the "&" of a reference just written is not escaped again.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            escaped += QStringLiteral("&amp;");
            break;
        case u'<':
            escaped += QStringLiteral("&lt;");
            break;
        case u'>':
            escaped += QStringLiteral("&gt;");
            break;
        case u'"':
            escaped += QStringLiteral("&quot;");
            break;
        case u'\'':
            escaped += QStringLiteral("&#39;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// seconds is left untouched when the result is false. For example, 12 with a micro sign unit gives
// 0.000012.
bool duration_seconds(double value, std::string_view unit, double &seconds)
{
    if (unit == "ms")
        seconds = value / 1e3;
    else if (unit == "\xB5s" || unit == "\xC2\xB5s")
        seconds = value / 1e6;
    else if (unit == "ns")
        seconds = value / 1e9;
    else
        return false;
    return true;
}
