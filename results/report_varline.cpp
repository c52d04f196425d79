#include "results/report_varline.h"

#include "diagnostics/ferror.h"
#include "types/mstrin.h"

#include <string>

report_node *parse_stub_parameter_line(std::string_view line, std::int32_t number)
{
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) {
        msg_warning("STXERRTDC", line);
        return nullptr;
    }
    std::string type;
    std::string name;
    if (split_at(line.substr(blank + 1), " 0_NAME ", type, name) == 0) {
        msg_warning("STXERRTDC", line);
        return nullptr;
    }
    // Converted before the node exists: a type that is no number ends the run, and a rejected line
    // must not leave a node behind.
    const std::int32_t type_index = text_to_int(type);
    report_node *parameter = create_report_node(N_VARLINE);
    parameter->varline.number = number;
    parameter->varline.type_index = type_index;
    parameter->name = intern(name);
    return parameter;
}
