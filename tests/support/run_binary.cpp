#include "support/run_binary.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

const std::string banner_line
    = "Kovrin-I-STARTEXEC,  Varnel(R) Kovrin Suite C and Ada Test Report Generator 8.0.1.1.163.015\n";
const std::string copyright_line = "Kovrin-I-COPYRIGHT,  Copyright (C) Varnel 2026. All rights reserved.\n";

namespace {

std::string read_file(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace

scratch_dir::scratch_dir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "queltpostpro-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a scratch directory");
    base_ = pattern;
    work_ = base_ / "work";
    std::filesystem::create_directory(work_);
}

scratch_dir::~scratch_dir()
{
    std::error_code ignored;
    std::filesystem::remove_all(base_, ignored);
}

void scratch_dir::write(const std::string &name, const std::string &content) const
{
    const std::filesystem::path path = work_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string scratch_dir::read(const std::string &name) const { return read_file(work_ / name); }

bool scratch_dir::exists(const std::string &name) const { return std::filesystem::exists(work_ / name); }

std::vector<std::string> scratch_dir::files() const
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(work_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

run_result run_queltpostpro(const scratch_dir &dir, const std::vector<std::string> &arguments,
                            const std::vector<std::string> &environment)
{
    std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
    for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char *value = std::getenv(name))
            env.push_back(std::string(name) + '=' + value);
    }
    env.insert(env.end(), environment.begin(), environment.end());

    std::vector<std::string> argv_text = {QUELT_BINARY};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &a : argv_text)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::filesystem::path err_path = dir.base() / "stderr.txt";
    const std::filesystem::path out_path = dir.base() / "stdout.txt";
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.work().c_str()) != 0 || !freopen(err_path.c_str(), "w", stderr)
            || !freopen(out_path.c_str(), "w", stdout) || !freopen("/dev/null", "r", stdin))
            _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    run_result result;
    int status = 0;
    waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.standard_error = read_file(err_path);
    result.standard_output = read_file(out_path);
    return result;
}

std::string plain_installation(const scratch_dir &dir)
{
    const std::filesystem::path installation = dir.base() / "installation";
    std::filesystem::create_directories(installation / "lib" / "locale");
    return "KOVRINDIR=" + installation.string();
}
