// Running programs for the conversion tests: queltreport, queltpostpro, xmllint and the browser, with captured streams.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct program_run {
    int status = -1; ///< exit status; -1 when the program could not be started or crashed
    std::string standard_output;
    std::string standard_error;
};

/// Runs `program` with `arguments` in `directory` with an environment of PATH, the sanitizer options and
/// `environment` ("NAME=value"), and waits at most `timeout_ms`.
inline program_run run_program(const std::string &program, const std::vector<std::string> &arguments,
    const std::filesystem::path &directory, const std::vector<std::string> &environment = {}, int timeout_ms = 60000)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    for (const char *name : { "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "HOME" }) {
        if (const char *value = std::getenv(name))
            env.insert(QString::fromLocal8Bit(name), QString::fromLocal8Bit(value));
    }
    for (const std::string &entry : environment) {
        const std::size_t equal = entry.find('=');
        env.insert(QString::fromStdString(entry.substr(0, equal)), QString::fromStdString(entry.substr(equal + 1)));
    }
    QStringList list;
    for (const std::string &argument : arguments)
        list << QString::fromLocal8Bit(argument.c_str());
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QString::fromStdString(directory.string()));
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QString::fromStdString(program), list);
    program_run run;
    if (!process.waitForStarted(timeout_ms))
        return run;
    if (!process.waitForFinished(timeout_ms)) {
        process.kill();
        process.waitForFinished();
    }
    run.standard_output = process.readAllStandardOutput().toStdString();
    run.standard_error = process.readAllStandardError().toStdString();
    if (process.exitStatus() == QProcess::NormalExit)
        run.status = process.exitCode();
    return run;
}

/// Runs the built queltreport.
inline program_run run_queltreport(const std::vector<std::string> &arguments, const std::filesystem::path &directory)
{
    return run_program(QUELT_REPORT_BINARY, arguments, directory);
}

/// Every byte of the file at `path`; empty when it cannot be read.
inline std::string convert_file_contents(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

inline void write_file(const std::filesystem::path &path, const std::string &content)
{
    std::ofstream(path, std::ios::binary) << content;
}

/// The fixtures of the conversion tests.
inline const std::filesystem::path convert_fixtures = std::filesystem::path(QUELT_FIXTURES) / "convert";
/// The JUnit schema the XML must validate against.
inline const std::filesystem::path junit_schema
    = std::filesystem::path(QUELT_FIXTURES).parent_path() / "schemas" / "junit.xsd";
