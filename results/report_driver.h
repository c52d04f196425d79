// The per-test driver: pairs the tests of the TDC file with the result blocks of the results files.
#pragma once

#include "results/report_run_state.h"
#include "types/tbsymb.h"

#include <string>

/// The whole run after the channels and the report are open: reads the TDC header (which loads the DDT
/// and MDT files it names), the RIO header and, with `two_executions`, the RIO2 header; writes the
/// header's opening image and that of the service the header opened, if any; then, test by test, reads
/// the test's TDC lines, has its result blocks read, reported and accounted execution by execution
/// (process_current_test_results), reads the TDC lines up to the next test and writes the opening image
/// of a service announced meanwhile; last, the header's closing image (service and run totals). Returns
/// when the TDC file is exhausted. A results file without any block counts as one whose results have
/// ended before the first test, so that every test gets one pass without results.
void run_per_test_driver(bool two_executions, int results_mode, symbol postpro_options);

/// The first steps of the run: keeps `two_executions` and `results_mode` in the run state, reads the
/// TDC header with `postpro_options` (loading the DDT and MDT files it names), then the RIO header and,
/// with `two_executions`, the RIO2 header, and returns before anything is written; every file stands
/// at its first test or block.
void read_run_headers(bool two_executions, int results_mode, symbol postpro_options);

/// The executions of the current test (cursors.current_test; nothing without one). Each pass reads the
/// next block of the RIO file and, with `two_executions`, of the RIO2 file, of the files that still
/// hold a block numbered below the next TDC test number (unsigned); a test after the end of the results
/// gets one pass without any. After each pass the test's opening image, then its closing image or,
/// under COLLAPSE with a further block of the test to come and the execution correct, its folding; then
/// the accounting and the clearing of the execution and of the stub call table (each execution's stub
/// images show its own calls only). A service the TDC opened during the test is announced when a results
/// file has ended. After the last pass the test's results are reset.
void process_current_test_results(bool two_executions);

/// A separator line of the TDC ("Xn text"): classified in the TDC context (which moves the numbering
/// on and reports what the classifier reports) and written as the record "CO " followed by its rest.
/// Nothing is attached to the tree.
void separator_line(const std::string &line);
