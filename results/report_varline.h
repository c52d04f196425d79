// Parsers of the variable lines of the TDC and MDT files: the short form that declares a stub parameter.
#pragma once

#include "results/report_tree.h"

#include <cstdint>
#include <string_view>

/// The stub parameter of a line of the short form "Vn type 0_NAME name", numbered `number` (the line
/// number the classifier found): a new N_VARLINE with `number`, `type_index` := type and `name` := the
/// text after " 0_NAME " as it stands (not trimmed). Null, with the warning STXERRTDC and the line, when
/// the line has no blank or its remainder has no " 0_NAME "; nothing is created then. A type that does not
/// start with a digit ends the run with TRFSTRINT.
report_node *parse_stub_parameter_line(std::string_view line, std::int32_t number);
