// Placeholder until the full catalogue lands.
#include "diagnostics/catalogue.h"

namespace {
// The reporting functions pass an empty text for %1 and the argument for %2, so IMPOUVFIC with
// run.tdc reads "Cannot open the file run.tdc".
constexpr message_record records[] = {
    {"STARTEXEC", nullptr, "%1%2", nullptr},
    {"CMDFATALE", "Fatal Errors (bibli)", "%1Wrong command line %2", "Error code is \"CMDFATALE\""},
    {"IMPOUVFIC", "Fatal Errors (bibli)", "%1Cannot open the file %2", "Error code is \"IMPOUVFIC\""},
    {"ERRINTFCT", "Internal Errors (bibli)", "%1Internal error in the function %2", "Error code is \"ERRINTFCT\""},
};
} // namespace

// The array has static storage, so the span outlives the call.
std::span<const message_record> bibli_messages() { return records; }
