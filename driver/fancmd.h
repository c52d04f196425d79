// The report generator's options: its command-line tables and the run settings decoded from them.
#pragma once

#include "driver/gcmdec.h"

#include <string>

struct run_settings {
    std::string results_root;
    std::string report_name;
    /// 1 default, 2 TEST, 3 COLLAPSE, 4 ERROR.
    int results_mode = 1;
    bool two_executions = false;
    bool strict_compare = false;
    /// Empty when no coverage file was given.
    std::string coverage_file;
    /// Empty when no studio log was given.
    std::string studio_log;
    /// 0 NOEVAL, 1 EVAL, 2 COMBINED. Accepted for the calling tools; the report does not depend on it.
    int eval_mode = 1;
    /// 0 FR, 1 FA, 2 GB. Accepted for the calling tools; the report does not depend on it.
    int report_language = 2;
    /// The report is always written as ROD, whatever these two say.
    bool rod_output = true;
    bool ro_output = false;
    /// Accepted for the calling tools; the report does not depend on it.
    bool portrait = true;
};

/// The settings of this run, written once while the options are decoded.
extern run_settings settings;

/// 0 (FR), 1 (FA) or 2 (GB), from QUELTLAN; anything else gives 2.
extern int language_index;

/// Reads QUELTLAN (upper-cased) into language_index; unset or unknown gives 2, silently.
void read_language_setting();

/// The report generator's positional parameters, options and usage text, with clean states.
command_table report_command_table();

/// Decodes the command line into `settings`, starting from the defaults (the report language from
/// language_index). A command line that cannot be decoded ends the run with the fatal error CMDFATALE
/// after the decoder's message and the usage; a value without mapping ends it with RATYINCON, VATYINCON
/// or LETYINCON. "-RO" without QUELT_OPTION_RO and "-PORTRAIT" with "-LANDSCAPE" give a warning each.
void decode_report_options(int argc, char **argv);
