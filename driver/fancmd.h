// The report generator's options: decoding the command line into the run settings.
#pragma once

#include <string>

struct run_settings {
    std::string results_root;
    std::string report_name;
    int results_mode = 1;
    bool two_executions = false;
    bool strict_compare = false;
    std::string coverage_file;
    std::string studio_log;
    int eval_mode = 1;
    int report_language = 2;
    bool rod_output = true;
    bool ro_output = false;
    bool portrait = true;
};

/// The settings of this run, written once while the options are decoded.
extern run_settings settings;

/// 0 (FR), 1 (FA) or 2 (GB), from QUELTLAN; anything else gives 2.
extern int language_index;

/// Reads QUELTLAN into language_index.
void read_language_setting();

/// Decodes the command line into `settings`. A command line that cannot be decoded ends the run
/// with the fatal error CMDFATALE after the decoder's message and the usage.
void decode_report_options(int argc, char **argv);
