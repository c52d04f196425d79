// Registration unit "postpro": the messages of the report generator itself.
#include "diagnostics/catalogue.h"

namespace
{

// Every record's translator comment names its code, so that a translator can tell apart texts that
// read alike.
#define POSTPRO_RECORD(code, category, text)                                                                           \
    {                                                                                                                  \
        code, category, text, "Error code is \"" code "\""                                                             \
    }

constexpr message_record records[] = {
    POSTPRO_RECORD("LEXERRDDT", "Fatal Error (postpro)", "%1lexical error : %2"),
    POSTPRO_RECORD("ILLCHAR", "Error (postpro)", "%1Illegal character : %2"),
    POSTPRO_RECORD("RIOMATCH", "Information (postpro)", "%1TDC and RIO file signatures do not match"),
};

#undef POSTPRO_RECORD

} // namespace

std::span<const message_record> postpro_messages() { return records; }
