#include "results/report_driver.h"

#include "files/fiofic.h"
#include "results/report_header.h"

void run_per_test_driver(bool two_executions, int results_mode, symbol postpro_options)
{
    run_state.two_executions = two_executions;
    run_state.results_mode = results_mode;
    // The files are read strictly in this order: the RIO header is checked against the key the TDC
    // header (or the DDT file it names) gave.
    read_tdc_header(postpro_options);
    read_results_header(RIO_CHANNEL);
    if (two_executions)
        read_results_header(RIO2_CHANNEL);
}
