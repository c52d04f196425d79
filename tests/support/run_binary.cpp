/*
 * Runs the built program in a child process and returns its exit status and both output streams.
 * The two public run functions share run_in_child and differ in whether a resource limit is set
 * before the program starts. The child works in the scratch directory with an environment built
 * from scratch, so a test must pass the installation variable itself, usually from
 * plain_installation.
 */
#include "support/run_binary.h"

#include "driver/argument_vector.h"
#include "support/file_contents.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

const std::string banner_line
    = "Kovrin-I-STARTEXEC,  Varnel(R) Kovrin Suite C and Ada Test Report Generator 8.0.1.1.163.015\n";
const std::string copyright_line = "Kovrin-I-COPYRIGHT,  Copyright (C) Varnel 2026. All rights reserved.\n";

namespace
{

run_result run_in_child(const scratch_dir &dir, const std::vector<std::string> &arguments,
    const std::vector<std::string> &environment, std::optional<resource_limit> limit)
{
    std::vector<std::string> env = { "PATH=/usr/bin:/bin" };
    // Sanitizer settings are the exception to the fresh environment, so an instrumented build
    // keeps its options.
    for (const char *name : { "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS" }) {
        if (const char *value = std::getenv(name))
            env.push_back(std::string(name) + '=' + value);
    }
    env.insert(env.end(), environment.begin(), environment.end());

    std::vector<std::string> argv_text = { QUELT_BINARY };
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    // Both vectors are built before fork, so the child has them ready for execve.
    argument_vector argv(std::move(argv_text));
    argument_vector envp(std::move(env));

    const std::filesystem::path err_path = dir.base() / "stderr.txt";
    const std::filesystem::path out_path = dir.base() / "stdout.txt";
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.work().c_str()) != 0 || !freopen(err_path.c_str(), "w", stderr)
            || !freopen(out_path.c_str(), "w", stdout) || !freopen("/dev/null", "r", stdin))
            _exit(127);
        if (limit) {
            rlimit current {};
            getrlimit(limit->resource, &current);
            current.rlim_cur = rlim_t(limit->bytes);
            // An ignored signal stays ignored across execve, so exceeding a file size limit makes
            // the write fail instead of killing the program.
            std::signal(SIGXFSZ, SIG_IGN);
            if (setrlimit(limit->resource, &current) != 0)
                _exit(126);
        }
        execve(argv.argv()[0], argv.argv(), envp.argv());
        _exit(127);
    }
    run_result result;
    int status = 0;
    waitpid(child, &status, 0);
    // A death by signal is mapped as shells do it: signal 11 gives 128 + 11 = 139.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.standard_error = file_contents(err_path);
    result.standard_output = file_contents(out_path);
    return result;
}

} // namespace

run_result run_queltpostpro(
    const scratch_dir &dir, const std::vector<std::string> &arguments, const std::vector<std::string> &environment)
{
    return run_in_child(dir, arguments, environment, std::nullopt);
}

run_result run_queltpostpro_limited(const scratch_dir &dir, const std::vector<std::string> &arguments,
    const std::vector<std::string> &environment, resource_limit limit)
{
    return run_in_child(dir, arguments, environment, limit);
}

// Creates lib/locale too, because without it the program prints a warning before the banner.
std::string plain_installation(const scratch_dir &dir)
{
    const std::filesystem::path installation = dir.base() / "installation";
    std::filesystem::create_directories(installation / "lib" / "locale");
    return "KOVRINDIR=" + installation.string();
}
