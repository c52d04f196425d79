/*
 * Makes a uniquely named directory with a work subdirectory in it, keeps a test's files below
 * work, and removes the whole tree with the object.
 */
#include "support/scratch_dir.h"

#include "support/file_contents.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

scratch_dir::scratch_dir()
{
    // mkdtemp replaces the X characters in place, so it needs a writable string, and base_ can
    // take the path only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "queltpostpro-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a scratch directory");
    base_ = pattern;
    work_ = base_ / "work";
    std::filesystem::create_directory(work_);
}

scratch_dir::~scratch_dir()
{
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(base_, ignored);
}

void scratch_dir::write(const std::string &name, const std::string &content) const
{
    const std::filesystem::path path = work_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string scratch_dir::read(const std::string &name) const { return file_contents(work_ / name); }

bool scratch_dir::exists(const std::string &name) const { return std::filesystem::exists(work_ / name); }

std::vector<std::string> scratch_dir::files() const
{
    std::vector<std::string> names;
    // Subdirectories are listed too, by name only, without their contents.
    for (const auto &entry : std::filesystem::directory_iterator(work_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
