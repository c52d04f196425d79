// Stand-in until the command decoder lands: the first two arguments are the results file root and
// the report name.
#include "driver/fancmd.h"

#include "diagnostics/ferror.h"

run_settings settings;
int language_index = 2;

void read_language_setting() {}

void decode_report_options(int argc, char **argv)
{
    if (argc < 3)
        msg_fatal("CMDFATALE", "");
    settings.results_root = argv[1];
    settings.report_name = argv[2];
}
