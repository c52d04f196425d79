// Placeholder until the line writer lands.
#include "writer/line_writer.h"

#include "files/fiofic.h"
#include "files/giofic.h"

namespace {
std::string report_path;
text_file *report = nullptr;
} // namespace

void open_output_file(const std::string &name)
{
    report_path = name + ".rod";
    report = open_write(report_path);
    install_channel_file(REPORT_CHANNEL, report_path, report);
}

void close_output_file()
{
    install_channel_file(REPORT_CHANNEL, report_path, nullptr);
    close_file(report_path, report, false);
    report = nullptr;
}

void set_report_format(report_format) {}
void set_report_two_executions(bool) {}
