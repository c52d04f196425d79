#include "diagnostics/i18nerrgest.h"

#include "diagnostics/catalogue.h"
#include "diagnostics/exit_actions.h"

#include <cstdio>
#include <cstdlib>

namespace
{

int errors = 0;
int warnings = 0;

// Set once the process has started to end through a fatal or system report: a failure while closing
// the channels then reports again, and that second report must not try to close them once more.
bool terminating = false;

char level_tag(msg_level level)
{
    switch (level) {
    case LEVEL_INFORMATION:
        return 'I';
    case LEVEL_WARNING:
        return 'W';
    case LEVEL_ERROR:
        return 'E';
    case LEVEL_FATAL:
        return 'F';
    case LEVEL_SYSTEM:
        return 'S';
    }
    return 'S';
}

// The lowest marker "%1" ... "%9" present in `text`, or 0.
int lowest_marker(const QString &text)
{
    int lowest = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'%' && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
            const int number = text[i + 1].unicode() - u'0';
            if (lowest == 0 || number < lowest)
                lowest = number;
        }
    }
    return lowest;
}

// Replaces every occurrence of the lowest marker by `value` in one pass, so that the inserted value is
// not scanned for markers of its own.
QString substitute_lowest_marker(const QString &text, const QString &value)
{
    const int number = lowest_marker(text);
    if (number == 0)
        return text;
    const QChar digit(u'0' + number);
    QString result;
    result.reserve(text.size() + value.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] == digit) {
            result += value;
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

void write_console(const QByteArray &line) { std::fwrite(line.constData(), 1, size_t(line.size()), stderr); }

} // namespace

QByteArray build_message_line(char tag, std::string_view code, const QString &first, const QString &second)
{
    const QString a1 = printable_argument(first);
    const QString a2 = printable_argument(second);
    const QString code_text = QString::fromLatin1(code.data(), qsizetype(code.size()));
    QString line = QStringLiteral("Kovrin-") + QChar::fromLatin1(tag) + u'-' + code_text + QStringLiteral(",  ");
    if (const std::optional<QString> text = catalogue_lookup(code)) {
        QString body = *text;
        if (body.contains(QStringLiteral("%1")))
            body = substitute_lowest_marker(body, a1);
        if (body.contains(QStringLiteral("%2")))
            body = substitute_lowest_marker(body, a2);
        line += body;
    } else {
        line += a1 + u' ' + a2;
    }
    line += u'\n';
    return line.toLocal8Bit();
}

void report_message(msg_level level, std::string_view code, const QString &argument)
{
    if (level == LEVEL_FATAL || level == LEVEL_SYSTEM)
        report_terminal_message(level, code, argument);
    if (level == LEVEL_WARNING)
        ++warnings;
    else if (level == LEVEL_ERROR)
        ++errors;
    write_console(build_message_line(level_tag(level), code, QString(), argument));
}

void report_terminal_message(msg_level level, std::string_view code, const QString &argument)
{
    if (!terminating) {
        terminating = true;
        run_exit_actions(EXIT_CLOSE_FILES);
    }
    write_console(build_message_line(level_tag(level), code, QString(), argument));
    terminate_process(level == LEVEL_FATAL ? 7 : 9);
}

int error_count() { return errors; }
int warning_count() { return warnings; }

void msg_summary()
{
    const QString e = errors > 0 ? QString::number(errors) : QString();
    const QString w = warnings > 0 ? QString::number(warnings) : QString();
    const char *code
        = errors > 0 ? (warnings > 0 ? "ENDERRWAR" : "ENDERRNWR") : (warnings > 0 ? "ENDNOEWAR" : "ENDNOENWR");
    write_console(build_message_line('I', code, e, w));
    terminate_process(errors > 0 ? 5 : warnings > 0 ? 3 : 0);
}

void terminate_process(int status)
{
    // Static destructors are skipped on purpose: the process may end from deep inside a reader, with the
    // results tree and the translators still in use, so only the streams are flushed.
    run_exit_actions(EXIT_FLUSH_STREAMS);
    std::fflush(nullptr);
    std::_Exit(status);
}
