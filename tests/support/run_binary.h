// Runs the built queltpostpro in a scratch directory with a clean environment, for end-to-end tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct run_result {
    int status = -1; // exit status, or 128 + signal number
    std::string standard_error;
    std::string standard_output;
};

/// A fresh directory below the system's temporary directory, removed again with the object.
class scratch_dir {
public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir &) = delete;
    scratch_dir &operator=(const scratch_dir &) = delete;

    /// The working directory of the run; the captured streams are kept outside it.
    const std::filesystem::path &work() const { return work_; }
    const std::filesystem::path &base() const { return base_; }

    void write(const std::string &name, const std::string &content) const;
    std::string read(const std::string &name) const;
    bool exists(const std::string &name) const;
    /// The names of the files in the working directory, sorted.
    std::vector<std::string> files() const;

private:
    std::filesystem::path base_;
    std::filesystem::path work_;
};

/// Runs the program with `arguments` in `dir.work()`. The environment holds only PATH, the sanitizer
/// options of the test process and `environment` ("NAME=value" entries); KOVRINDIR is not set unless
/// given there.
run_result run_queltpostpro(const scratch_dir &dir, const std::vector<std::string> &arguments,
                            const std::vector<std::string> &environment);

/// KOVRINDIR for a run that needs no translation: an installation directory with an empty
/// lib/locale below it, so that no warning is printed.
std::string plain_installation(const scratch_dir &dir);

/// The two lines every run starts with.
extern const std::string banner_line;
extern const std::string copyright_line;
