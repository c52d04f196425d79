/*
 * Keeps one process-wide map from message code to display text. Registration fills it unit by
 * unit, with a flag for each unit, and lookups only read it, so a code is not found until its unit
 * has been registered.
 */
#include "diagnostics/catalogue.h"

#include "diagnostics/i18nutil.h"

#include <QMap>

namespace
{

// Built on first use, so it is ready even for a call made during static initialisation.
QMap<QString, QString> &catalogue()
{
    static QMap<QString, QString> entries;
    return entries;
}

bool registered_modbas = false;
bool registered_bibli = false;
bool registered_postpro = false;

void register_records(std::span<const message_record> records)
{
    for (const message_record &record : records) {
        // A null category must not reach translate(); such a text is stored as its source.
        const QString text = record.category == nullptr ? QString::fromUtf8(record.source)
                                                        : translate(record.category, record.source, record.comment);
        // insert() overwrites, which is how the later of two units wins.
        catalogue().insert(QString::fromLatin1(record.code), text);
    }
}

} // namespace

void register_messages(std::string_view unit)
{
    if (unit == "modbas" && !registered_modbas) {
        registered_modbas = true;
        register_records(modbas_messages());
    } else if (unit == "bibli" && !registered_bibli) {
        registered_bibli = true;
        register_records(bibli_messages());
    } else if (unit == "postpro" && !registered_postpro) {
        registered_postpro = true;
        register_records(postpro_messages());
    }
}

void register_catalogue()
{
    register_messages("modbas");
    register_messages("bibli");
    register_messages("postpro");
}

std::optional<QString> catalogue_lookup(std::string_view code)
{
    const auto found = catalogue().constFind(QString::fromLatin1(code.data(), qsizetype(code.size())));
    if (found == catalogue().constEnd())
        return std::nullopt;
    // Returns a copy, independent of later registrations.
    return *found;
}

int catalogue_size() { return int(catalogue().size()); }
