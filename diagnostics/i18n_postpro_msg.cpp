// Placeholder until the full catalogue lands.
#include "diagnostics/catalogue.h"

namespace {
constexpr message_record records[] = {
    {"RIOMATCH", "Information (postpro)", "%1TDC and RIO file signatures do not match", "Error code is \"RIOMATCH\""},
};
} // namespace

std::span<const message_record> postpro_messages() { return records; }
