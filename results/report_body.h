// The reader of the TDC body: the lines after the header build the tests' part of the results tree.
#pragma once

#include <string>

/// Classifies `line` in the TDC context and acts on it by kind (services, tests, elements, variables,
/// stubs, comments, coverage checks, tables). Called once per TDC body line by the per-test driver, in
/// file order, for every line but the "X" separators.
void read_tdc_body_line(const std::string &line);
