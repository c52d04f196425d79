/*
 * Turns SIGSEGV and SIGBUS into a reported exit with status 9. Installation builds the message in
 * advance and leaves it in a global, so the handler only flushes, writes and exits.
 */
#include "driver/fault_handler.h"

#include "diagnostics/i18nerrgest.h"
#include "files/giofic.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace
{

QByteArray fault_line;

// The handler runs on a stack of its own, so that a fault caused by a stack overflow is reported too.
alignas(16) char fault_stack[1 << 16];

void write_all(int descriptor, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        // A write may be partial, so the loop resumes after the bytes taken; zero or an error
        // gives up.
        if (written <= 0)
            return;
        data += written;
        size -= size_t(written);
    }
}

extern "C" void on_memory_fault(int)
{
    flush_pending_output_from_signal();
    write_all(STDERR_FILENO, fault_line.constData(), size_t(fault_line.size()));
    _exit(9);
}

} // namespace

void install_memory_fault_handler()
{
    fault_line = build_message_line('S', "INTERNERR", QString(), QStringLiteral("Module SFC"));

    stack_t stack {};
    stack.ss_sp = fault_stack;
    stack.ss_size = sizeof fault_stack;
    sigaltstack(&stack, nullptr);

    struct sigaction action {
    };
    action.sa_handler = on_memory_fault;
    // Without this flag the handler would run on the overflowed stack.
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGBUS, &action, nullptr);
}
