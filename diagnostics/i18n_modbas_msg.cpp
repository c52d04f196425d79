// Registration unit "modbas": the run-level messages shared by the tools of the chain.
#include "diagnostics/catalogue.h"

namespace
{

constexpr const char *error_modbas = "Error-modbas";

// The end-of-run summary texts take the two counts as %1 and %2 instead of a location and an argument.
// NOMESSDEF is registered again by "bibli", whose record replaces this one.
constexpr message_record records[] = {
    { "ENDERRWAR", error_modbas, "End of execution with %1 error(s) and %2 warning(s)", nullptr },
    { "ENDERRNWR", error_modbas, "End of execution with %1 error(s)", nullptr },
    { "ENDNOEWAR", error_modbas, "End of execution with %1%2 warning(s)", nullptr },
    { "ENDNOENWR", error_modbas, "End of execution with 0 error and 0 warning%1%2",
        "%1 and %2 are empty string, but must take place in the translation" },
    { "NOMESSDEF", error_modbas, "%1No message defined for the code %2", nullptr },
    { "FICERROPN", error_modbas, "%1Error while opening the file %2", nullptr },
    { "EROPFICMD", error_modbas, "%1Error while opening the command file %2", nullptr },

    // The copyright banner arrives fully composed; nothing is left to translate.
    { "COPYRIGHT", nullptr, "%1%2", nullptr },
};

} // namespace

std::span<const message_record> modbas_messages() { return records; }
