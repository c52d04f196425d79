#include "files/msystm.h"

#include <cstdlib>

namespace
{

std::string tdc = ".tdc";
std::string rio = ".rio";
std::string rio2 = ".ri2";

std::string suffix_from(const char *variable, const char *fallback, size_t longest)
{
    const char *value = std::getenv(variable);
    return '.' + std::string(value != nullptr ? value : fallback).substr(0, longest);
}

} // namespace

void compute_suffixes()
{
    tdc = suffix_from("QUELTTDC", "tdc", 3);
    rio = suffix_from("QUELTRIO", "rio", 3);
    // The second results file's suffix keeps two characters of the variable's value; the default
    // keeps all three.
    const char *value = std::getenv("QUELTRIO2");
    rio2 = value != nullptr ? suffix_from("QUELTRIO2", "", 2) : std::string(".ri2");
}

const std::string &tdc_suffix() { return tdc; }
const std::string &rio_suffix() { return rio; }
const std::string &rio2_suffix() { return rio2; }
