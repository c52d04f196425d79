// The report file <name>.rod, the line under assembly and the formatted record writer x_disp.
#pragma once

#include "types/tbsymb.h"

#include <initializer_list>
#include <string>
#include <string_view>

/// Creates or truncates `name` + ".rod" through the file services (a failure is fatal IMPOUVFIC),
/// installs the working hooks and enters the file as channel 7.
void open_output_file(const std::string &name);

/// Closes the report file; it stays on disk. Nothing is written to the report afterwards.
void close_output_file();

/// The report forms; ROD is the only one produced.
enum report_format { REPORT_FORMAT_ROD };
void set_report_format(report_format format);
void set_report_two_executions(bool two_executions);
