// The message catalogue: message code to (translated) text, filled from the registration units.
#pragma once

#include <QString>
#include <optional>
#include <span>
#include <string_view>

/// One registration record of a unit. A null `category` marks a text taken untranslated; a null
/// `comment` a record without translator comment.
struct message_record {
    const char *code;
    const char *category;
    const char *source;
    const char *comment;
};

/// The records of the three units, in their registration order.
std::span<const message_record> modbas_messages();
std::span<const message_record> bibli_messages();
std::span<const message_record> postpro_messages();

/// Registers the records of unit "modbas", "bibli" or "postpro": each text is translated once, now,
/// in its category with its comment. A later registration of the same code replaces the earlier one.
/// A second call for the same unit, or an unknown unit name, does nothing.
void register_messages(std::string_view unit);

/// Registers the three units in their order: "modbas", "bibli", "postpro" (a code in two units keeps
/// the text of the later one). Call after the translations are installed.
void register_catalogue();

/// The text registered for `code` (exact, case-sensitive), or none.
std::optional<QString> catalogue_lookup(std::string_view code);

/// Number of codes in the catalogue.
int catalogue_size();
