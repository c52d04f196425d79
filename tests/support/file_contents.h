// Reading a whole file as bytes, for tests that compare what was written or install fixtures.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

/// Every byte of the file at `path`; empty when the file is empty or cannot be read.
inline std::string file_contents(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
