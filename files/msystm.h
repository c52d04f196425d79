// File suffixes of the TDC, RIO and RIO2 files, each stored with its leading full stop.
#pragma once

#include <string>

/// Reads QUELTTDC, QUELTRIO and QUELTRIO2: a set variable gives its first three characters (two for
/// RIO2); an unset one the defaults "tdc", "rio" and "ri2". Called once before the options are decoded.
void compute_suffixes();

const std::string &tdc_suffix();
const std::string &rio_suffix();
const std::string &rio2_suffix();
