// The per-test driver: pairs the tests of the TDC file with the result blocks of the results files.
#pragma once

#include "types/tbsymb.h"

/// Reads the TDC file and the results files to their end, reporting each test. Returns when the TDC
/// file is exhausted.
void run_per_test_driver(bool two_executions, int results_mode, symbol postpro_options);
