// The per-test driver over whole runs: what one pass leaves for the next (the stub call table).
#include "results/report_driver.h"

#include "results/report_rio_test_support.h"
#include "support/run_binary.h"
#include "writer/image_state.h"
#include "writer/image_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

// Two stubs, Valve.Open and Valve.Close, each with an integer parameter Mode. Test 3 runs twice: the
// first execution calls Open twice, the second once; Close is never called. Test 7 calls no stub.
const char *const tdc = "C0 quelt -tdc valve.ptu\nH0 2026-12-18 10:00:00\nE1 builder\nE2 6.1\nE3 unit\n"
                        "E4 valve.adb\nE5 1.2\nE6 valve_test\nE7 native\nE8 8.0.1\nE10 1.0\nE97 K1\n"
                        "E99 types.ddt\nE98 run.mdt\nO1 Valve\nS2 Valve operations\n"
                        "T3 Cycle\nF4 nominal\nB5 element\nV6 0 0 1 0_LINE 1 10 0_NAME Level 0_INIT 0 0_EV 1\n"
                        "T7 Idle\nF8 nominal\nB9 element\nV10 0 0 1 0_LINE 2 10 0_NAME Level 0_INIT 0 0_EV 0\n";
const char *const mdt = "E97 K1\nM1 Valve.Open\nV1 1 0_NAME Mode\nM0\nM2 Valve.Close\nV1 1 0_NAME Mode\nM0\n";
const char *const ddt = "0_BEGIN\n0_ENCRYPTION_KEY K1\n0_MAX_TYPE_NUMBER 1\n0_MAX_VARIANT_NUMBER 0\n"
                        "0_TYPE 1 Natural 0_TERMINAL 0_INTEGER 0 .. 100 0_END\n0_END\n";
const char *const rio = "H0 2026-12-18 10:05:00\n"
                        "R3 1 1\nT3\nV6 1 RA=T\nM1 0\nV0 2 RA=T\nM1 1\nV1 5 RA=T\nM1 2\nV1 6 RA=T\nM0\n"
                        "R3 1 2\nT3\nV6 1 RA=T\nM1 0\nV0 1 RA=T\nM1 1\nV1 7 RA=T\nM0\n"
                        "T7\nV10 0 RA=T\n";

using PerTestDriverPasses = results_reader_test;

// Two passes of test 3: the first block calls stub "push" in element 1, the second calls no stub. The
// stub block is written for the first pass only, and the table holds nothing once the passes are over.
TEST_F(PerTestDriverPasses, TheStubCallTableIsClearedAfterEachPass)
{
    open_results(RIO_CHANNEL, "T3\nM1 0\nV0 1 RA=T\nM1 1\nV1 4 RA=T\nM0\nT3\nV7 1 RA=T\n");
    run_state.next_tdc_test_number = 4;
    image_state.header = header;
    image_state.service = service;
    test->name = intern("Push");
    captured_report report;
    EXPECT_EQ(console_of([] { process_current_test_results(false); }), "");
    const std::vector<std::string> &written = report.lines();
    const auto first_stub_block = std::find(written.begin(), written.end(), "MN push");
    ASSERT_NE(first_stub_block, written.end());
    EXPECT_EQ(std::vector<std::string>(first_stub_block, first_stub_block + 9),
        (std::vector<std::string> {
            "MN push", "VA 1", "V1 1", "RV CORRECT", "MC 1", "MP ", "VA ???", "V1 4", "RV CORRECT" }));
    EXPECT_EQ(std::count(written.begin(), written.end(), "NT Push"), 2);
    EXPECT_EQ(std::count(written.begin(), written.end(), "MN push"), 1);
    const stub_call_cell *cell = stub_call_cell_at(stub_call_table_row(0), 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->used, 0);
    EXPECT_EQ(cell->calls[0], 0);
    EXPECT_EQ(cell->call_list.first, nullptr);
}

} // namespace

// Each execution shows the stubs it used with its own calls: the second execution of Cycle has one
// call, not the first execution's two; Valve.Close, never called, has no block; Idle has no stub block.
TEST(PerTestDriverStubs, EachExecutionShowsOnlyTheStubsAndCallsItUsed)
{
    scratch_dir dir;
    dir.write("run.tdc", tdc);
    dir.write("run.mdt", mdt);
    dir.write("types.ddt", ddt);
    dir.write("run.rio", rio);
    const run_result result = run_queltpostpro(dir, { "run", "out" }, { plain_installation(dir) });
    EXPECT_EQ(result.standard_error,
        banner_line + copyright_line + "Kovrin-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n");
    EXPECT_EQ(result.status, 0);
    const std::string tail = "FP2 1 10\nNV Level\nIN 0\nVA 1\nV1 1\nRV CORRECT\nDT not measured\nVI 0\nEI 0\nIC 0\n";
    const std::string expected
        = "QUELT Pendrax ROD:1.1.2 generated result file.\nMO builder\nVM 6.1\nTG unit\nSO valve.adb\nVS 1.2\n"
          "PT valve_test\nVP 1.0\nVO 8.0.1\nCI native\nDP 2026-12-18 10:00:00\nDE 2026-12-18 10:05:00\n"
          "CP quelt -tdc valve.ptu\nOP run out\nDI\nFO NORMAL\nNS Valve\nTS Valve operations\n"
          // First execution: two calls of Open.
          "NT Cycle_1\nRT CORRECT\nFT nominal\nNB 1\nMN Valve.Open\nVA 2\nV1 2\nRV CORRECT\n"
          "MC 1\nMP Mode\nVA ???\nV1 5\nRV CORRECT\nMC 2\nMP Mode\nVA ???\nV1 6\nRV CORRECT\n"
        + tail +
        // Second execution: its one call only.
        "NT Cycle_2\nRT CORRECT\nFT nominal\nNB 1\nMN Valve.Open\nVA 1\nV1 1\nRV CORRECT\n"
        "MC 1\nMP Mode\nVA ???\nV1 7\nRV CORRECT\n"
        + tail +
        // A later test whose element used no stub.
        "NT Idle\nRT CORRECT\nFT nominal\nNB 1\nFP2 2 10\nNV Level\nIN 0\nVA 0\nV1 0\nRV CORRECT\n"
        "DT not measured\nVI 0\nEI 0\nIC 0\n"
        "DB\nNS Valve\nTE 3\nTF nominal 3\nTV 0\nTC 3\nTI 0\nRS CORRECT\nBG\nTE 3\nTV 0\nTC 3\nTI 0\n";
    EXPECT_EQ(dir.read("out.rod"), expected);
}
