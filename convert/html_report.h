// The report as one self-contained HTML page: the run's verdict and totals, a table of services, then each test.
#pragma once

#include "convert/report_statistics.h"

#include <QIODevice>

#include <istream>

/// Writes the page of the report to `output`, reading `report` once more from where it stands (the
/// caller has rewound it after `gather_statistics`). The page has its style inline and no script, and
/// refers to no other file. Every text is escaped. Incorrect tests are open with a table of their
/// incorrect items; correct and empty tests are folded. A damaged report is shown up to its last
/// complete test, with a notice saying where it is damaged.
void write_html_report(const report_statistics &statistics, std::istream &report, QIODevice &output);
