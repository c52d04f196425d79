// The per-test driver: pairs the tests of the TDC file with the result blocks of the results files.
#pragma once

#include "results/report_run_state.h"
#include "types/tbsymb.h"

/// Reads the TDC header (which loads the DDT and MDT files it names), the RIO header and, with
/// `two_executions`, the RIO2 header, then returns; the tests and result blocks after the headers are
/// not read yet.
void run_per_test_driver(bool two_executions, int results_mode, symbol postpro_options);
