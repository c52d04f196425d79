/*
 * Turns a refused allocation, whether from malloc here or from operator new through the new
 * handler, into one line on stderr and exit status 9.
 */
#include "files/mfmemo.h"

#include "diagnostics/i18nerrgest.h"
#include "diagnostics/i18nutil.h"
#include "files/fiofic.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace
{

// Built while memory is still available: when it has run out, building the line could fail too.
QByteArray exhaustion_line;

QString memory_overflow_text()
{
    return translate("Error Parameter", "memory overflow", "Used as a parameter for 'ERRINTFCT' error message");
}

} // namespace

void install_memory_exhaustion_report()
{
    // Filled before the handler is registered, so that the handler finds the line ready.
    exhaustion_line = build_message_line('S', "ERRINTFCT", QString(), memory_overflow_text());
    std::set_new_handler([] { report_memory_exhaustion(); });
}

void report_memory_exhaustion()
{
    // Empty until the install function has run; the text is then built here, which may itself need
    // memory.
    if (exhaustion_line.isEmpty())
        report_terminal_message(LEVEL_SYSTEM, "ERRINTFCT", memory_overflow_text());
    close_channels_for_exit();
    std::fwrite(exhaustion_line.constData(), 1, size_t(exhaustion_line.size()), stderr);
    terminate_process(9);
}

void *checked_alloc(size_t size)
{
    void *block = std::malloc(size);
    if (block == nullptr)
        report_memory_exhaustion();
    return block;
}
