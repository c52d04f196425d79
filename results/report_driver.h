// The per-test driver: pairs the tests of the TDC file with the result blocks of the results files.
#pragma once

#include "types/tbsymb.h"

#include <cstdint>

/// What the driver keeps for the run besides the tree, its cursors and the tables.
struct driver_state {
    bool two_executions = false; ///< the RIO2 file is read (-COMPARE)
    int results_mode = 1;        ///< 1 -RA absent or without value, 2 TEST, 3 COLLAPSE, 4 ERROR
    /// The number after the "T" or "X" of the TDC line that follows the current test's lines (after the
    /// header: of the first test), -1 when there is none. Compared as an unsigned number, so -1 is above
    /// every block number.
    std::int32_t next_tdc_test_number = -1;
    /// 1 at start and after every TDC line of a test's block, 0 after every results line (header or
    /// body).
    std::int32_t no_result_since_tdc = 1;
};

extern driver_state run_state;

/// The driver state back to its start. The run never calls it; tests do.
void reset_driver_state();

/// Reads the TDC header (which loads the DDT and MDT files it names), the RIO header and, with
/// `two_executions`, the RIO2 header, then returns; the tests and result blocks after the headers are
/// not read yet.
void run_per_test_driver(bool two_executions, int results_mode, symbol postpro_options);
