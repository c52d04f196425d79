/*
 * Describes the accepted command line as a table, has the decoder apply it, and turns the decoded
 * values into the global settings. read_language_setting has to run before decode_report_options
 * for QUELTLAN to count, because the language index is both the default report language and the
 * column in which option values are looked up. A failed decoding or an unmapped value ends the
 * process through msg_fatal, while conflicting or refused options only give a warning and decoding
 * goes on.
 */
#include "driver/fancmd.h"

#include "diagnostics/ferror.h"
#include "driver/product.h"
#include "types/mstrin.h"

#include <cstdlib>

// Replaced as a whole by each call of decode_report_options, so values set earlier do not survive
// it.
run_settings settings;
// Selects the column of the value names: 0 for FR, 1 for FA, 2 otherwise. It starts at 2 so that
// lookups work even before the environment has been read.
int language_index = 2;

namespace
{

constexpr const char *usage_text = "\n"
                                   "Usage queltpostpro:\n"
                                   "\t<RIO_file_root>\n"
                                   "\t<RO_file>\n"
                                   "\t[-RA[=<TEST|COLLAPSE|ERROR>]]\n"
                                   "\t[-VA[=<EVAL|NOEVAL|COMBINED>]]\n"
                                   "\t[-LE[=<GB|FA|FR>]]\n"
                                   "\t[-COMPARE[=<STRICT>]]\n"
                                   "\t[-RO|-NORO]\n"
                                   "\t[-ROD|-NOROD]\n"
                                   "\t[-PORTRAIT|-NOPORTRAIT]\n"
                                   "\t[-LANDSCAPE|-NOLANDSCAPE]\n"
                                   "\t[-CIO=<coverage_file>]\n"
                                   "\t[-STUDIO_LOG=<studio_log_file>]\n"
                                   "\t[-XT=<level>[,level]]\n";

name_columns same_names(const char *name) { return { name, name, name }; }

// Always makes a parameter of type 'C'; a caller that needs another type changes it afterwards, as
// XT does.
parameter_descriptor text_parameter(name_columns names, long long minimum, long long maximum)
{
    parameter_descriptor parameter;
    parameter.names = std::move(names);
    parameter.type = 'C';
    parameter.minimum = minimum;
    parameter.maximum = maximum;
    return parameter;
}

option_descriptor flag_option(const char *name, bool present_by_default)
{
    option_descriptor option;
    option.names = same_names(name);
    option.negatable = true;
    option.present_by_default = present_by_default;
    return option;
}

// An empty permitted list is passed for options with free values, such as the file name of CIO.
// With mandatory false the option may also stand alone, as in -RA.
option_descriptor valued_option(const char *name, parameter_descriptor argument, bool mandatory,
    std::vector<permitted_value> permitted, bool present_by_default)
{
    option_descriptor option;
    option.names = same_names(name);
    option.argument = std::move(argument);
    option.argument_mandatory = mandatory;
    option.permitted_values = std::move(permitted);
    option.present_by_default = present_by_default;
    return option;
}

permitted_value value_named(name_columns names) { return permitted_value { std::move(names), false }; }
permitted_value value_named(const char *name) { return value_named(same_names(name)); }

// The numbers behind the option values, with the value's name per language_index.
struct value_mapping {
    // The columns follow the numbering of language_index, which is used directly as the subscript.
    const char *names[name_column_count];
    int number;
};

// The number 1 has no row because it is what results_mode gets when RA has no value. ERREUR, which
// the command table permits, has no row either: a match relies on the decoder delivering ERROR.
constexpr value_mapping ra_mapping[] = {
    { { "ERROR", "ERROR", "ERROR" }, 4 },
    { { "COLLAPSE", "COLLAPSE", "COLLAPSE" }, 3 },
    { { "TEST", "TEST", "TEST" }, 2 },
};
// EVAL shares its number with the fallback used for VA, so giving no value and giving EVAL lead to
// the same mode.
constexpr value_mapping va_mapping[] = {
    { { "NOEVAL", "NOEVAL", "NOEVAL" }, 0 },
    { { "EVAL", "EVAL", "EVAL" }, 1 },
    { { "COMBINE", "COMBINE", "COMBINED" }, 2 },
};
// These numbers must stay equal to the ones read_language_setting assigns, since language_index
// itself stands in when LE has no value.
constexpr value_mapping le_mapping[] = {
    { { "FR", "FR", "FR" }, 0 },
    { { "FA", "FA", "FA" }, 1 },
    { { "GB", "GB", "GB" }, 2 },
};

// The number of the first row naming `value` (case-sensitive), or -1. The decoder delivers every value
// under its English name, so a row also answers to that name: otherwise "-VA=COMBINED", the only form
// the decoder can deliver, would be refused under the French language settings.
template <size_t rows> int mapped_number(const value_mapping (&mapping)[rows], const std::string &value)
{
    for (const value_mapping &row : mapping)
        if (value == row.names[language_index] || value == row.names[english_column])
            return row.number;
    // No mapping uses a negative number, so -1 cannot be mistaken for a result.
    return -1;
}

// The mapped number of the option's first value; `absent` without a value; fatal `code` for a value
// without mapping.
template <size_t rows>
int option_number(const char *option, const value_mapping (&mapping)[rows], int absent, const char *code)
{
    const std::optional<std::string> value = option_value(option, 1);
    if (!value)
        return absent;
    const int number = mapped_number(mapping, *value);
    // msg_fatal does not return, so a negative number never reaches the settings.
    if (number < 0)
        msg_fatal(code, *value);
    return number;
}

} // namespace

void read_language_setting()
{
    // Reset first, so that a repeated call does not keep the language of an earlier one.
    language_index = 2;
    const char *value = std::getenv("QUELTLAN");
    if (value == nullptr)
        return;
    // Upper-casing works on a copy and leaves the environment text alone; "fr" thus counts as FR,
    // while an unknown value such as "de" leaves the index at 2.
    std::string language = value;
    to_upper(language);
    if (language == "FR")
        language_index = 0;
    else if (language == "FA")
        language_index = 1;
}

command_table report_command_table()
{
    command_table table;
    table.product_name = product_name;
    table.usage = usage_text;
    // The order of these two entries matters: decode_report_options reads the results root as
    // parameter 1 and the report name as parameter 2.
    table.parameters.push_back(text_parameter({ "racine_fichier_RIO", "racine_fichier_RIO", "RIO_file_root" }, 1, 255));
    table.parameters.push_back(text_parameter({ "fichier_RO", "fichier_RO", "RO_file" }, 1, 255));

    // The upper bound 8 is the length of COLLAPSE, the longest permitted name. The bounds of VA,
    // LE and COMPARE follow the same pattern with 8, 2 and 6, so a longer new value needs a larger
    // bound.
    table.options.push_back(valued_option("RA", text_parameter({ "ra_type", "ra_type", "type_ra" }, 1, 8), false,
        { value_named("COLLAPSE"), value_named({ "ERREUR", "ERREUR", "ERROR" }), value_named("TEST") }, true));
    table.options.push_back(valued_option("VA", text_parameter({ "va_type", "va_type", "type_va" }, 1, 8), false,
        { value_named({ "COMBINE", "COMBINE", "COMBINED" }), value_named("NOEVAL"), value_named("EVAL") }, true));
    table.options.push_back(valued_option("LE", text_parameter({ "le_type", "le_type", "type_le" }, 1, 2), false,
        { value_named("FR"), value_named("FA"), value_named("GB") }, true));
    table.options.push_back(
        valued_option("COMPARE", text_parameter(same_names("strict"), 1, 6), false, { value_named("STRICT") }, false));
    table.options.push_back(flag_option("RO", false));
    // rod_output is taken from the option state alone, so its default is decided here and not in
    // decode_report_options.
    table.options.push_back(flag_option("ROD", true));
    table.options.push_back(flag_option("PORTRAIT", false));
    table.options.push_back(flag_option("LANDSCAPE", false));
    table.options.push_back(valued_option(
        "CIO", text_parameter({ "fichier_coverage", "fichier_coverage", "coverage_file" }, 1, 255), true, {}, false));
    table.options.push_back(valued_option("STUDIO_LOG",
        text_parameter({ "fichier_studio_log", "fichier_studio_log", "studio_log_file" }, 1, 255), true, {}, false));
    // Starts as a text parameter and is then turned into a list of type 'I', for the form
    // -XT=<level>[,level]. Both changes must come before the descriptor is moved into the option.
    parameter_descriptor level = text_parameter({ "niveau", "niveau", "level" }, 0, 255);
    level.type = 'I';
    level.list_allowed = true;
    table.options.push_back(valued_option("XT", std::move(level), true, {}, false));
    return table;
}

void decode_report_options(int argc, char **argv)
{
    settings = run_settings {};
    settings.report_language = language_index;
    // The table has to be in place before decoding, and the option queries below rely on the
    // decoding having succeeded.
    set_command_table(report_command_table());
    if (decode_command_line(argc, argv) != 0)
        msg_fatal("CMDFATALE", "");

    settings.results_root = parameter_value(1, 1).value_or(std::string());
    settings.report_name = parameter_value(2, 1).value_or(std::string());

    if (option_state("COMPARE") > 0) {
        settings.two_executions = true;
        const std::optional<std::string> strict = option_value("COMPARE", 1);
        // COMPARE alone asks for two executions; only a non-empty value, for which the table
        // permits just STRICT, makes the comparison strict as well.
        settings.strict_compare = strict && !strict->empty();
    }
    settings.rod_output = option_state("ROD") > 0;

    settings.ro_output = option_state("RO") > 0;
    // Only the presence of the variable counts, so even an empty value turns the output on without
    // the option. When it is not set, -RO is refused with a warning and the output stays off.
    if (std::getenv("QUELT_OPTION_RO") != nullptr) {
        settings.ro_output = true;
    } else if (settings.ro_output) {
        msg_warning("ERRROOOPT", "");
        settings.ro_output = false;
    }

    const bool landscape = option_state("LANDSCAPE") > 0;
    const bool portrait = option_state("PORTRAIT") > 0;
    // When both are given neither wins: the warning is counted and portrait keeps the default of
    // run_settings, as it does when neither is given.
    if (landscape && portrait)
        msg_warning("LANDPORT", "");
    else if (landscape)
        settings.portrait = false;
    else if (portrait)
        settings.portrait = true;

    settings.results_mode = option_number("RA", ra_mapping, 1, "RATYINCON");
    settings.eval_mode = option_number("VA", va_mapping, 1, "VATYINCON");
    // Replaces the language stored before decoding. With QUELTLAN=FA and no LE value the result is
    // 1; with -LE=GB it is 2 whatever the environment says.
    settings.report_language = option_number("LE", le_mapping, language_index, "LETYINCON");

    // Without a value the member keeps its default from the reset at the start, and the same holds
    // for the studio log.
    if (const std::optional<std::string> coverage = option_value("CIO", 1))
        settings.coverage_file = *coverage;
    if (const std::optional<std::string> log = option_value("STUDIO_LOG", 1))
        settings.studio_log = *log;
}
