// The state of the run that the readers, the report images and the per-test driver share.
#pragma once

#include <cstdint>

/// What the per-test driver keeps for the run besides the tree, its cursors and the tables. The readers
/// set the flags, the report images read them; only the per-test driver acts on them.
struct driver_state {
    bool two_executions = false; ///< the RIO2 file is read (-COMPARE)
    bool strict_compare = false; ///< -COMPARE=STRICT: second-execution values are compared with the first
    int results_mode = 1; ///< 1 -RA absent or without value, 2 TEST, 3 COLLAPSE, 4 ERROR
    /// The number after the "T" or "X" of the TDC line that follows the current test's lines (after the
    /// header: of the first test), -1 when there is none. Compared as an unsigned number, so -1 is above
    /// every block number.
    std::int32_t next_tdc_test_number = -1;
    /// Per results channel (index 1 RIO, 2 RIO2; 0 unused): the number after the "T" or "R" of the next
    /// unread block, -1 while none has been seen. A results file that holds no block at all gets 0 once
    /// its header is read, so that every test comes after the end of its results and is reported.
    std::int32_t next_block_number[3] = { -1, -1, -1 };
    /// 1 at start and after every TDC line of a test's block, 0 after every results line (header or
    /// body).
    std::int32_t no_result_since_tdc = 1;
    /// Set by every "O" line of the TDC body; the per-test driver consumes it.
    std::int32_t new_service_seen = 0;
    /// Set by results "O" lines and by the per-test driver: the current service's opening image is due
    /// after the current test.
    std::int32_t service_announcement = 0;
};

extern driver_state run_state;

/// The driver state back to its start. The run never calls it; tests do.
void reset_driver_state();
