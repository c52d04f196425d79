// The five reporting levels as functions: information, warning, error, fatal and system (internal) error.
#pragma once

#include "diagnostics/i18nerrgest.h"

#include <QString>
#include <string>
#include <string_view>

/// The argument of a message: a byte text (taken in the local 8-bit encoding) or a Unicode text.
struct message_text {
    QString text;
    message_text(const char *bytes)
        : text(message_argument(bytes))
    {
    }
    message_text(std::string_view bytes)
        : text(message_argument(bytes))
    {
    }
    message_text(const std::string &bytes)
        : text(message_argument(bytes))
    {
    }
    message_text(const QString &unicode)
        : text(unicode)
    {
    }
};

/// Each takes a message code and one argument text, which may be empty. `msg_fatal` exits with 7 and
/// `msg_system` with 9; neither returns.
void msg_info(std::string_view code, const message_text &argument);
void msg_warning(std::string_view code, const message_text &argument);
void msg_error(std::string_view code, const message_text &argument);
[[noreturn]] void msg_fatal(std::string_view code, const message_text &argument);
[[noreturn]] void msg_system(std::string_view code, const message_text &argument);
