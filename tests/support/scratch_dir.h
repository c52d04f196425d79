// A scratch directory for one test: made fresh below the system's temporary directory, removed with its object.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// A fresh directory below the system's temporary directory, removed again with the object. Made
/// before a death test of the default style, it is there for the child and cleaned up by the parent.
/// Failing to make it throws, which fails the test that wanted it.
class scratch_dir
{
public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir &) = delete;
    scratch_dir &operator=(const scratch_dir &) = delete;

    /// The directory tests put their files in (the working directory of a program run); the captured
    /// streams of a run are kept outside it.
    const std::filesystem::path &work() const { return work_; }
    const std::filesystem::path &base() const { return base_; }

    /// Writes `content` into `name` below work(), making the directories it names.
    void write(const std::string &name, const std::string &content) const;
    /// The contents of `name` below work(); empty when it cannot be read.
    std::string read(const std::string &name) const;
    bool exists(const std::string &name) const;
    /// The names of the files in the working directory, sorted.
    std::vector<std::string> files() const;

private:
    std::filesystem::path base_;
    std::filesystem::path work_;
};
