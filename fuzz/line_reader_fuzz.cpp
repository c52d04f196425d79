// The line reader of a results channel on arbitrary bytes: continuation joining, the foreign-record
// filter and the look-ahead, driven by a mix of peeks and reads chosen by the input itself.
#include "files/fiofic.h"
#include "results/report_lines.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    static const std::string root = "/tmp/queltpostpro-fuzz-" + std::to_string(getpid());
    FILE *file = std::fopen((root + ".rio").c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    if (open_channel(root, RIO_CHANNEL) == 0)
        return 0;
    std::string line;
    size_t total = 0;
    for (size_t step = 0;; ++step) {
        if (size > 0 && data[step % size] % 3 == 0) {
            peek_char(RIO_CHANNEL);
            peek_number(RIO_CHANNEL);
        }
        if (next_line(RIO_CHANNEL, line) == 0)
            break;
        total += line.size();
    }
    // Nothing is invented: the delivered characters come from the input.
    if (total > size)
        __builtin_trap();
    close_channel(RIO_CHANNEL, true);
    return 0;
}
