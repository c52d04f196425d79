// The report as JUnit XML: one testsuite per service, one testcase per reported test execution.
#pragma once

#include "convert/report_statistics.h"

#include <QIODevice>
#include <QString>

#include <istream>
#include <string>

/// The failure text of one incorrect item: "name: expected <VA>, obtained <V1>" and ", second <V2>"
/// when a second execution gave a value; each text decoded on its own.
[[nodiscard]] QString failure_line(const rod_item &item);

/// Writes the JUnit XML of the report to `output`, reading `report` once more from where it stands
/// (the caller has rewound it after `gather_statistics`). The root `testsuites` is named after the run
/// ("PT") and holds the sums of its suites; each suite has the header's machine, source, test script and
/// command line as properties. Incorrect executions get a `failure` listing their incorrect items ("no
/// results" for a test without results), empty ones `skipped`. A damaged report is written up to its
/// last complete test and its last suite gets a `system-err` saying where it is damaged.
void write_junit_report(const report_statistics &statistics, std::istream &report, QIODevice &output);
