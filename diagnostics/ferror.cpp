/*
 * Gives each message its severity: the first three levels return after writing their line, while
 * the last two go through report_terminal_message, which ends the process and so keeps their
 * noreturn promise.
 */
#include "diagnostics/ferror.h"

void msg_info(std::string_view code, const message_text &argument)
{
    report_message(LEVEL_INFORMATION, code, argument.text);
}

void msg_warning(std::string_view code, const message_text &argument)
{
    report_message(LEVEL_WARNING, code, argument.text);
}

void msg_error(std::string_view code, const message_text &argument)
{
    report_message(LEVEL_ERROR, code, argument.text);
}

void msg_fatal(std::string_view code, const message_text &argument)
{
    report_terminal_message(LEVEL_FATAL, code, argument.text);
}

void msg_system(std::string_view code, const message_text &argument)
{
    report_terminal_message(LEVEL_SYSTEM, code, argument.text);
}
