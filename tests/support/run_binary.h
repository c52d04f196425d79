// Runs the built queltpostpro in a scratch directory with a clean environment, for end-to-end tests.
#pragma once

#include "support/scratch_dir.h"

#include <filesystem>
#include <string>
#include <vector>

struct run_result {
    int status = -1; // exit status, or 128 + signal number
    std::string standard_error;
    std::string standard_output;
};

/// Runs the program with `arguments` in `dir.work()`. The environment holds only PATH, the sanitizer
/// options of the test process and `environment` ("NAME=value" entries); KOVRINDIR is not set unless
/// given there.
run_result run_queltpostpro(
    const scratch_dir &dir, const std::vector<std::string> &arguments, const std::vector<std::string> &environment);

/// A limit on one resource of the program's process (setrlimit), set in the child before the program
/// starts; for runs that must meet exhausted memory or a full file.
struct resource_limit {
    int resource; // RLIMIT_AS, RLIMIT_FSIZE, ...
    unsigned long bytes; // the soft limit; the hard limit stays as it is
};

/// As run_queltpostpro, with `limit` set in the program's process. The signal of an exceeded file size
/// is ignored there, so that a write beyond RLIMIT_FSIZE fails instead of ending the process.
run_result run_queltpostpro_limited(const scratch_dir &dir, const std::vector<std::string> &arguments,
    const std::vector<std::string> &environment, resource_limit limit);

/// KOVRINDIR for a run that needs no translation: an installation directory with an empty
/// lib/locale below it, so that no warning is printed.
std::string plain_installation(const scratch_dir &dir);

/// The two lines every run starts with.
extern const std::string banner_line;
extern const std::string copyright_line;
