/*
 * Carries one run from the raw command line to the end of the process. The arguments are copied
 * first, then decoded into the shared settings, which steer the later steps. Input channels are
 * opened before the report file, and the per-test driver then runs between opening and closing
 * that file. The steps communicate through process-wide state, so their order matters.
 */
#include "driver/postada95.h"

#include "diagnostics/catalogue.h"
#include "diagnostics/ferror.h"
#include "diagnostics/i18nutil.h"
#include "driver/argument_vector.h"
#include "driver/fancmd.h"
#include "driver/fault_handler.h"
#include "driver/product.h"
#include "files/fiofic.h"
#include "files/giofic.h"
#include "files/mfmemo.h"
#include "files/msystm.h"
#include "results/report_driver.h"
#include "results/report_run_state.h"
#include "types/tbsymb.h"
#include "writer/fcov.h"
#include "writer/line_writer.h"

#include <QCoreApplication>
#include <QStringList>

#include <clocale>
#include <cstdlib>
#include <vector>

namespace
{

std::string joined_arguments(const std::vector<std::string> &arguments)
{
    std::string joined;
    // Starts at 1 to skip the program name. Nothing is quoted: "prog", "-a", "b c" gives "-a b c".
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (i > 1)
            joined += ' ';
        joined += arguments[i];
    }
    return joined;
}

} // namespace

std::string strip_report_name(const std::string &name)
{
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0)
        return name;
    // The tail reaches the end of the name, so "out.ro/run" gives ".ro/run" and stays whole, while
    // "run.ro.rod" loses only ".rod".
    const std::string tail = name.substr(dot);
    return tail == ".ro" || tail == ".rod" ? name.substr(0, dot) : name;
}

void run_report_generator(int argc, char **argv)
{
    // The arguments as the process received them: the application context may take some of its own.
    const std::vector<std::string> arguments(argv, argv + argc);
    argument_vector decoder_arguments(arguments);

    // Static because the application object keeps a reference to the count for its whole life.
    static int context_argc = argc;
    // On Unix the constructor takes the locale from the environment, so the numeric locale must be
    // set after it.
    static QCoreApplication context(context_argc, argv);
    // The report's numbers are written with the C library's formatting, always with a full stop.
    std::setlocale(LC_NUMERIC, "C");

    load_translations({ QStringLiteral("kovident_"), QStringLiteral("modbas_"), QStringLiteral("bibli_"),
        QStringLiteral("postpro_"), QStringLiteral("cab_") });
    register_catalogue();
    install_memory_exhaustion_report();
    install_memory_fault_handler();

    compute_suffixes();
    read_language_setting();

    msg_info("STARTEXEC", std::string(product_name) + " C and Ada Test Report Generator " + product_version);
    if (std::getenv("QUELT_SUPPRESS_COPYRIGHT") == nullptr)
        msg_info("COPYRIGHT", std::string(legal_notice) + " All rights reserved.");

    decode_report_options(decoder_arguments.argc(), decoder_arguments.argv());
    // Must precede the first file opened for writing, since files created while the log name is
    // empty are not logged.
    set_studio_log(settings.studio_log);
    const symbol postpro_options = intern(joined_arguments(arguments));

    // The result can be ignored: a failed open on this channel ends the run.
    open_channel(settings.results_root, TDC_CHANNEL);
    if (open_channel(settings.results_root, RIO_CHANNEL) == 0) {
        msg_error("IMPOUVFIC", settings.results_root + rio_suffix());
    } else if (settings.two_executions && open_channel(settings.results_root, RIO2_CHANNEL) == 0) {
        msg_error("IMPOUVFIC", settings.results_root + rio2_suffix());
        // Without the second file the first is dropped too, so both channels read as ended.
        close_channel(RIO_CHANNEL, false);
    }

    set_coverage_file(settings.coverage_file);
    set_report_format(REPORT_FORMAT_ROD);
    set_report_two_executions(settings.two_executions);
    open_output_file(strip_report_name(settings.report_name));

    run_state.strict_compare = settings.strict_compare;
    run_per_test_driver(settings.two_executions, settings.results_mode, postpro_options);

    close_output_file();
    msg_summary();
}
