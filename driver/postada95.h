// The run driver: one run of the report generator from start to exit status.
#pragma once

#include <string>

/// Runs the report generator on the command line `arguments` (argument 0 is the program). Never
/// returns: the process ends through the diagnostics with status 0, 3, 5, 7 or 9.
[[noreturn]] void run_report_generator(int argc, char **argv);

/// The report name without a trailing ".ro" or ".rod" (case-sensitive, not at the first character).
std::string strip_report_name(const std::string &name);
