// queltreport: converts a report data file to JUnit XML or to one HTML page.
#include "convert/html_report.h"
#include "convert/junit_report.h"
#include "convert/report_statistics.h"
#include "driver/product.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

namespace
{

// The end-to-end test compares the output with its own copy of this text, so both have to change
// together.
constexpr const char *usage_text = "Usage: queltreport junit REPORT.rod [-o FILE]\n"
                                   "       queltreport html REPORT.rod [-o FILE]\n"
                                   "       queltreport --help | --version\n"
                                   "\n"
                                   "Converts a report data file written by queltpostpro:\n"
                                   "  junit  JUnit XML, one testsuite per service and one testcase per test execution\n"
                                   "  html   one self-contained HTML page\n"
                                   "The result goes to standard output, or to FILE with -o.\n"
                                   "Exit status: 0 converted, 1 damaged or unreadable report (what was complete is\n"
                                   "still written), 2 wrong command line.\n";

// Returns the exit status, so that main can report and leave in one statement. The reason comes
// before the usage text, both on standard error, and standard output stays empty.
int usage_error(const std::string &reason)
{
    std::fprintf(stderr, "queltreport: %s\n%s", reason.c_str(), usage_text);
    return 2;
}

// Uses standard error because standard output may be carrying the converted document.
void report_error(const std::string &text) { std::fprintf(stderr, "queltreport: %s\n", text.c_str()); }

} // namespace

int main(int argc, char **argv)
{
    // Help and version are recognised only as the sole argument. "--help junit" goes on to the
    // command check and ends as an unknown command with status 2.
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::fputs(usage_text, stdout);
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("queltreport (%s) %s\n%s\n", product_name, product_version, legal_notice);
        return 0;
    }
    if (argc < 2)
        return usage_error("no command given");
    const std::string_view command = argv[1];
    if (command != "junit" && command != "html")
        return usage_error("unknown command \"" + std::string(command) + "\"");
    std::string report_name, output_name;
    // Separate flags, because an empty string is accepted as a name and so cannot mean that none
    // was given.
    bool has_report = false, has_output = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-o") {
            if (has_output)
                return usage_error("-o given twice");
            if (i + 1 >= argc)
                return usage_error("-o needs a file name");
            // The argument after -o is taken as it is, even with a leading dash, and the increment
            // keeps the loop from reading it again as a report name.
            output_name = argv[++i];
            has_output = true;
        } else if (!argument.empty() && argument[0] == '-') {
            return usage_error("unknown option \"" + std::string(argument) + "\"");
        } else if (has_report) {
            return usage_error("more than one report given");
        } else {
            report_name = argument;
            has_report = true;
        }
    }
    if (!has_report)
        return usage_error("no report given");

    // Binary mode keeps the bytes unchanged on platforms that translate line ends.
    std::ifstream report(report_name, std::ios::binary);
    if (!report) {
        report_error("cannot open " + report_name + ": " + std::strerror(errno));
        return 1;
    }
    const report_statistics statistics = gather_statistics(report, report_name);
    if (!statistics.has_header) {
        // Not a report at all: nothing is written.
        report_error(problem_text(statistics));
        return 1;
    }
    // The writers read on from the stream's current position. This comes before the output is
    // opened, so a failure here leaves an existing output file as it was.
    if (!rewind_report(report)) {
        report_error("cannot read " + report_name + " again");
        return 1;
    }
    QFile output;
    // The comma operator sets the file name and then yields the result of open, so both branches
    // give a bool.
    const bool opened = has_output ? (output.setFileName(QString::fromLocal8Bit(output_name)),
                            output.open(QIODevice::WriteOnly | QIODevice::Truncate))
                                   : output.open(stdout, QIODevice::WriteOnly);
    if (!opened) {
        report_error("cannot create " + output_name + ": " + output.errorString().toStdString());
        return 1;
    }
    if (command == "junit")
        write_junit_report(statistics, report, output);
    else
        write_html_report(statistics, report, output);
    // Closing flushes what is still buffered, so a failure of that last write, such as a full
    // disk, can be seen only afterwards.
    output.close();
    if (output.error() != QFileDevice::NoError) {
        report_error("cannot write " + (has_output ? output_name : std::string("standard output")) + ": "
            + output.errorString().toStdString());
        return 1;
    }
    // The document has already been written at this point. A report cut off before its summary
    // therefore gives both an output and status 1.
    if (statistics.problem) {
        report_error(problem_text(statistics));
        return 1;
    }
    return 0;
}
