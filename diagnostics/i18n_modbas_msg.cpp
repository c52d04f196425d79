// Placeholder until the full catalogue lands.
#include "diagnostics/catalogue.h"

namespace {
constexpr message_record records[] = {
    {"ENDERRWAR", "Error-modbas", "End of execution with %1 error(s) and %2 warning(s)", nullptr},
    {"ENDERRNWR", "Error-modbas", "End of execution with %1 error(s)", nullptr},
    {"ENDNOEWAR", "Error-modbas", "End of execution with %1%2 warning(s)", nullptr},
    {"ENDNOENWR", "Error-modbas", "End of execution with 0 error and 0 warning%1%2",
     "%1 and %2 are empty string, but must take place in the translation"},
    {"COPYRIGHT", nullptr, "%1%2", nullptr},
};
} // namespace

std::span<const message_record> modbas_messages() { return records; }
