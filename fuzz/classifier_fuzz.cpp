// Line classification of arbitrary lines in every numbering context, one after the other. Sequence
// warnings are the normal answer to random lines: run with -close_fd_mask=2.
#include "diagnostics/i18nerrgest.h"
#include "results/report_lines.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    reset_line_numbering();
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    const numbering_context contexts[] = { CONTEXT_TDC, CONTEXT_RIO, CONTEXT_RIO2_HEADER, CONTEXT_MDT };
    for (size_t n = 0; !rest.empty(); ++n) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        const classified_line classified = classify_line(line, contexts[n % 4]);
        if (classified.rest.size() > line.size() || classified.kind < NN_COMMANDE || classified.kind > NN_DEFAULT)
            __builtin_trap();
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return 0;
}
