// The first pass over a report: what the conversions must know before they write (counts per service, totals, the first
// problem).
#pragma once

#include "convert/rod_reader.h"

#include <istream>
#include <optional>
#include <string>
#include <vector>

/// One service as the conversions show it: its test blocks counted by their verdict, and its totals
/// from the summary when the summary holds them.
struct suite_statistics {
    std::string name;
    int tests = 0; ///< reported test executions (a collapsed run counts once)
    int correct = 0; ///< of them "RT CORRECT"
    int incorrect = 0; ///< "RT INCORRECT"
    int empty = 0; ///< "RT VIDE"
    double seconds = 0; ///< sum of the first durations given in a time unit
    std::optional<rod_service_totals> totals; ///< the summary's totals of the service
};

/// What the first pass found.
struct report_statistics {
    std::string file_name; ///< names the report in messages
    bool has_header = false; ///< false: not a report (or damaged before its header was complete)
    rod_header header;
    std::vector<suite_statistics> suites; ///< in the order of their opening blocks
    std::optional<rod_counts> run_totals; ///< the summary's run totals; present only in a complete report
    std::optional<rod_problem> problem; ///< the damage that stopped the reading
};

/// Reads `report` to its end (or its damage) and counts. Tests met before any service go to a suite
/// named after the run ("PT"); both passes of a conversion do the same, through `open_suite_for_test`.
/// The summary's service totals are matched to the suites by their order, when the names agree.
[[nodiscard]] report_statistics gather_statistics(std::istream &report, const std::string &file_name);

/// "FILE:LINE: message" for the problem of `statistics`; empty when there is none.
[[nodiscard]] std::string problem_text(const report_statistics &statistics);

/// The first duration of `test` in seconds; false when it was not measured or not in a time unit.
[[nodiscard]] bool test_seconds(const rod_test &test, double &seconds);

/// Rewinds `report` for the second pass; false when the stream cannot be read again from its start.
[[nodiscard]] bool rewind_report(std::istream &report);
