// The reader of the result blocks of the RIO and RIO2 files.
#pragma once

/// Reads the next block of `channel` (1 RIO: execution 1, 2 RIO2: execution 2): its repeat lines, then
/// its body lines up to the next "T" or "R" line, storing them into the current test's tree. Afterwards
/// run_state.next_block_number[channel] holds the number of the next block when one follows.
void read_results_block(int channel);
