#include "driver/gcmdec.h"

#include "diagnostics/i18nutil.h"
#include "diagnostics/message_argument.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace
{

command_table table_in_use;

// Indexed by message number; 16 has never had a text. 18 is kept for the translators but not printed:
// a failed allocation ends the run through the process-wide memory report (exit 9) before the
// decoder could see it.
constexpr const char *decoder_messages[] = {
    "Arg value too small,",
    "Arg value too large,",
    "Arg length too small,",
    "Arg length too large,",
    "Too many arguments invalid argument,",
    "List forbidden invalid argument,",
    "Unknown option,",
    "Invalid character following option,",
    "An option can't be used twice,",
    "Mandatory argument for this option,",
    "No argument for this option,",
    "List forbidden invalid option,",
    "Argument missing,",
    "Ambiguous option,",
    "Unknown value of option,",
    "Ambiguous value of option,",
    "",
    "File not found",
    "Command analysis: No memory left",
    "Command analysis",
    "Internal error, bad option name",
};
constexpr int message_count = int(sizeof decoder_messages / sizeof decoder_messages[0]);

constexpr char value_separator = '=';
constexpr char list_separator = ',';
constexpr char escape_character = '\\';

bool is_option_prefix(char c) { return c == '-' || c == '/'; }

// ASCII only: option words are compared byte by byte, whatever the locale.
char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool is_variable_name_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void write_stderr(const QByteArray &bytes) { std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr); }

QString decoder_message(int index)
{
    if (index < 0 || index >= message_count)
        return QString();
    return translate("CAB", decoder_messages[index]);
}

QString message_head(decoder_message_number index)
{
    return translate("CAB", table_in_use.product_name.c_str()) + u' ' + decoder_message(MSG_COMMAND_ANALYSIS)
        + QStringLiteral(" : ") + decoder_message(index);
}

QString printed_usage()
{
    // Hidden options keep their usage line for the translators but are never shown to the user.
    static const QRegularExpression hidden_line(
        QStringLiteral("^\\t\\[-XT[^\\n]*(\\n|$)"), QRegularExpression::MultilineOption);
    QString usage = translate("Command-line", table_in_use.usage.c_str());
    usage.replace(hidden_line, QString());
    return usage;
}

// ---- Expansion pass --------------------------------------------------------------------------------

// The variable's value, or none. An empty name or one holding "=" or a NUL names no variable: the C
// library would otherwise find "A" with the value "B=C" under the name "A=B".
const char *environment_value(std::string_view name)
{
    if (name.empty() || name.find('=') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return nullptr;
    return std::getenv(std::string(name).c_str());
}

// Replaces "$NAME" and "%NAME%" references by the variables' values. An inserted value is not scanned
// again, so a value holding "$" or "%" comes out as it is.
std::string expand_environment(std::string_view text)
{
    std::string expanded;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '$') {
            size_t end = i + 1;
            while (end < text.size() && is_variable_name_character(text[end]))
                ++end;
            const char *value = environment_value(text.substr(i + 1, end - i - 1));
            expanded += value != nullptr ? std::string_view(value) : text.substr(i, end - i);
            i = end;
        } else if (c == '%') {
            const size_t close = text.find('%', i + 1);
            if (close == std::string_view::npos) {
                expanded += c;
                ++i;
                continue;
            }
            const char *value = environment_value(text.substr(i + 1, close - i - 1));
            expanded += value != nullptr ? std::string_view(value) : text.substr(i, close + 1 - i);
            i = close + 1;
        } else {
            expanded += c;
            ++i;
        }
    }
    return expanded;
}

// Appends the tokens of the option file `name` to `arguments`. False when the file cannot be opened
// or read (a directory opens but cannot be read).
bool read_option_file(const std::string &name, std::vector<std::string> &arguments)
{
    std::FILE *file = std::fopen(name.c_str(), "r");
    if (file == nullptr)
        return false;
    std::string token;
    // A quoted empty text ("") is a token of its own, an empty argument.
    bool in_token = false;
    bool quoting = false;
    // Nothing but blanks and tabs since the last line end: a "#" here starts a comment.
    bool line_start = true;
    const auto finish_token = [&] {
        if (in_token)
            arguments.push_back(expand_environment(token));
        token.clear();
        in_token = false;
    };
    int c;
    while ((c = std::getc(file)) != EOF) {
        if (c == '#' && line_start && !quoting) {
            while ((c = std::getc(file)) != EOF && c != '\n')
                ;
            continue;
        }
        if (c == escape_character) {
            const int next = std::getc(file);
            if (next == EOF)
                break;
            if (next == '\r' || next == '\n') {
                // A continued line ends with the backslash: the token goes on. A backslash before a CR LF
                // pair continues the line as well, so that files with either line end read the same.
                if (next == '\r') {
                    const int after = std::getc(file);
                    if (after != '\n' && after != EOF)
                        std::ungetc(after, file);
                }
                line_start = false;
                continue;
            }
            // Kept as a pair: "\," must reach the value conversion, which removes the backslash.
            token += char(c);
            token += char(next);
            in_token = true;
            line_start = false;
            continue;
        }
        if (c == '"') {
            quoting = !quoting;
            in_token = true;
            line_start = false;
            continue;
        }
        if (!quoting && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            finish_token();
            if (c == '\r' || c == '\n')
                line_start = true;
            continue;
        }
        token += char(c);
        in_token = true;
        line_start = false;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return false;
    finish_token();
    return true;
}

// The option file named by an argument, or none for an ordinary argument.
std::optional<std::string> option_file_name(std::string_view argument)
{
    if (!argument.empty() && argument[0] == '@')
        return std::string(argument.substr(1));
    static constexpr std::string_view keyword = "OPTION=";
    if (argument.size() < 1 + keyword.size() || !is_option_prefix(argument[0]))
        return std::nullopt;
    for (size_t i = 0; i < keyword.size(); ++i)
        if (upper_ascii(argument[1 + i]) != keyword[i])
            return std::nullopt;
    return std::string(argument.substr(1 + keyword.size()));
}

bool expand_arguments(int argc, char **argv, std::vector<std::string> &expanded)
{
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i] != nullptr ? std::string_view(argv[i]) : std::string_view();
        const std::optional<std::string> file_name = i > 0 ? option_file_name(argument) : std::nullopt;
        if (!file_name) {
            expanded.push_back(expand_environment(argument));
        } else if (!read_option_file(*file_name, expanded)) {
            print_command_message(MSG_FILE_NOT_FOUND, *file_name);
            return false;
        }
    }
    return true;
}

// ---- Main pass -------------------------------------------------------------------------------------

// Leading characters of `word` equal to those of `name`, ignoring letter case: the name's length when
// the whole name is matched, the count so far when the word ends or reaches "=" first, 0 when the two
// differ before.
size_t match_count(std::string_view word, std::string_view name)
{
    for (size_t i = 0;; ++i) {
        if (i == name.size())
            return i;
        if (i == word.size() || word[i] == value_separator)
            return i;
        if (upper_ascii(word[i]) != upper_ascii(name[i]))
            return 0;
    }
}

// The best candidate of a search over names. `count` carries over from name to name and from column
// to column; a tie between two different entries leaves no candidate.
template <typename entry> struct best_match {
    entry *candidate = nullptr;
    int sign = 0;
    size_t count = 0;
    bool exact = false;

    // Returns true when the search ends here with an exact match.
    bool consider(entry *e, int entry_sign, size_t entry_count, size_t name_length)
    {
        if (entry_count == name_length) {
            *this = { e, entry_sign, entry_count, true };
            return true;
        }
        if (entry_count == count && candidate != e)
            candidate = nullptr;
        else if (entry_count > count)
            *this = { e, entry_sign, entry_count, false };
        return false;
    }
};

bool consider_option_name(best_match<option_descriptor> &best, std::string_view word, std::string_view name,
    option_descriptor &option, int sign)
{
    if (name.empty())
        return false;
    size_t count = match_count(word, name);
    // "ROD" is not an abbreviation of "RO" followed by a stray "D".
    if (count == name.size() && count < word.size() && word[count] != value_separator)
        count = 0;
    return best.consider(&option, sign, count, name.size());
}

best_match<option_descriptor> find_option(std::string_view word)
{
    best_match<option_descriptor> best;
    for (int column = 0; column < name_column_count; ++column) {
        for (option_descriptor &option : table_in_use.options) {
            const std::string &name = option.names[size_t(column)];
            if (consider_option_name(best, word, name, option, +1))
                return best;
            if (option.negatable && !name.empty() && consider_option_name(best, word, "NO" + name, option, -1))
                return best;
        }
    }
    return best;
}

// A "," separates items unless it opens the text or follows the escape character.
bool holds_list_separator(std::string_view text)
{
    for (size_t i = 1; i < text.size(); ++i)
        if (text[i] == list_separator && text[i - 1] != escape_character)
            return true;
    return false;
}

std::vector<std::string_view> list_pieces(std::string_view text)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == list_separator && text[i - 1] != escape_character) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string unescape_commas(std::string_view piece)
{
    std::string text;
    for (size_t i = 0; i < piece.size(); ++i) {
        if (piece[i] == escape_character && i + 1 < piece.size() && piece[i + 1] == list_separator)
            continue;
        text += piece[i];
    }
    return text;
}

// Reads a decimal integer the way the C library does ("12x" is 12, "x" is 0), saturating instead of
// overflowing, so that a huge value fails the range check rather than wrapping into range.
long long integer_value(const std::string &piece, char type)
{
    const long long value = std::strtoll(piece.c_str(), nullptr, 10);
    if (type == 'I')
        return std::clamp<long long>(value, INT_MIN, INT_MAX);
    return value;
}

// A value matches a permitted name when it begins with the whole of it ("TESTX" is "TEST") or is an
// abbreviation of it; otherwise as for option words.
std::optional<decoder_message_number> match_permitted_value(
    std::vector<permitted_value> &permitted, std::string_view text, std::string &stored)
{
    best_match<permitted_value> best;
    for (int column = 0; column < name_column_count && !best.exact; ++column) {
        for (permitted_value &value : permitted) {
            const std::string &name = value.names[size_t(column)];
            if (!name.empty() && best.consider(&value, +1, match_count(text, name), name.size()))
                break;
        }
    }
    if (best.count == 0)
        return MSG_UNKNOWN_VALUE;
    if (best.candidate == nullptr)
        return MSG_AMBIGUOUS_VALUE;
    best.candidate->used = true;
    stored = best.candidate->names[english_column];
    return std::nullopt;
}

// Converts one value piece and appends it to the descriptor's values. Returns the failing message, or
// none.
std::optional<decoder_message_number> convert_piece(
    parameter_descriptor &parameter, std::vector<permitted_value> *permitted, std::string_view piece)
{
    if (parameter.type == 'C') {
        // The length is that of the piece as written, escapes included.
        const long long length = (long long)piece.size();
        if (length < parameter.minimum)
            return MSG_LENGTH_TOO_SMALL;
        if (length > parameter.maximum)
            return MSG_LENGTH_TOO_LARGE;
        std::string text = unescape_commas(piece);
        if (permitted != nullptr && !permitted->empty()) {
            std::string stored;
            if (const std::optional<decoder_message_number> failure = match_permitted_value(*permitted, text, stored))
                return failure;
            text = stored;
        }
        parameter.values.push_back(std::move(text));
        return std::nullopt;
    }
    const long long value = integer_value(std::string(piece), parameter.type);
    if (value < parameter.minimum)
        return MSG_VALUE_TOO_SMALL;
    if (value > parameter.maximum)
        return MSG_VALUE_TOO_LARGE;
    parameter.values.push_back(std::to_string(value));
    return std::nullopt;
}

// Converts every piece of `text`; on failure prints the message with the piece and returns false.
bool convert_value(parameter_descriptor &parameter, std::vector<permitted_value> *permitted, std::string_view text)
{
    for (const std::string_view piece : list_pieces(text)) {
        if (const std::optional<decoder_message_number> failure = convert_piece(parameter, permitted, piece)) {
            print_command_message(*failure, piece);
            return false;
        }
    }
    return true;
}

bool decode_option_word(std::string_view word)
{
    const best_match<option_descriptor> best = find_option(word);
    if (best.count == 0) {
        print_command_message(MSG_UNKNOWN_OPTION, word);
        return false;
    }
    if (best.candidate == nullptr) {
        print_command_message(MSG_AMBIGUOUS_OPTION, word);
        return false;
    }
    // The matcher only stops at the end or at "=", so this holds for every table; kept so that a word
    // is never cut silently if matching rules change.
    if (best.count < word.size() && word[best.count] != value_separator) {
        print_command_message(MSG_INVALID_CHARACTER, word);
        return false;
    }
    option_descriptor &option = *best.candidate;
    const bool list_argument = option.argument && option.argument->list_allowed;
    if (option.state != 0 && !list_argument) {
        print_command_message(MSG_USED_TWICE, word);
        return false;
    }
    option.state = best.sign;
    const bool has_value_separator = best.count < word.size();
    const std::string_view value = has_value_separator ? word.substr(best.count + 1) : std::string_view();
    if (option.argument_mandatory && value.empty()) {
        print_command_message(MSG_MANDATORY_ARGUMENT, word);
        return false;
    }
    if (has_value_separator && !option.argument) {
        print_command_message(MSG_NO_ARGUMENT, word);
        return false;
    }
    // "-RA=" is "-RA": an empty value adds nothing.
    if (value.empty())
        return true;
    if (!option.argument->list_allowed && holds_list_separator(value)) {
        print_command_message(MSG_LIST_FORBIDDEN_OPTION, word);
        return false;
    }
    return convert_value(*option.argument, &option.permitted_values, value);
}

// `positional_count` counts the positional arguments seen so far. Once every parameter has had its
// turn, further arguments go to the last parameter, which refuses them unless it takes a list.
bool decode_positional(std::string_view argument, size_t &positional_count)
{
    std::vector<parameter_descriptor> &parameters = table_in_use.parameters;
    if (parameters.empty()) {
        print_command_message(MSG_TOO_MANY_ARGUMENTS, argument);
        return false;
    }
    parameter_descriptor &parameter = parameters[std::min(positional_count, parameters.size() - 1)];
    ++positional_count;
    if (!parameter.list_allowed && holds_list_separator(argument)) {
        print_command_message(MSG_LIST_FORBIDDEN_ARGUMENT, argument);
        return false;
    }
    if (!parameter.list_allowed && !parameter.values.empty()) {
        print_command_message(MSG_TOO_MANY_ARGUMENTS, argument);
        return false;
    }
    return convert_value(parameter, nullptr, argument);
}

void clear_decoding_state()
{
    for (parameter_descriptor &parameter : table_in_use.parameters)
        parameter.values.clear();
    for (option_descriptor &option : table_in_use.options) {
        option.state = 0;
        if (option.argument)
            option.argument->values.clear();
        for (permitted_value &value : option.permitted_values)
            value.used = false;
    }
}

option_descriptor *option_named(std::string_view name)
{
    for (option_descriptor &option : table_in_use.options)
        if (option.names[english_column] == name)
            return &option;
    print_command_message(MSG_BAD_OPTION_NAME, name);
    return nullptr;
}

std::optional<std::string> nth_value(const std::vector<std::string> &values, int n)
{
    if (n < 1 || size_t(n) > values.size())
        return std::nullopt;
    return values[size_t(n) - 1];
}

} // namespace

void set_command_table(const command_table &table) { table_in_use = table; }

const command_table &command_table_in_use() { return table_in_use; }

int decode_command_line(int argc, char **argv)
{
    clear_decoding_state();
    std::vector<std::string> arguments;
    if (argv == nullptr)
        argc = 0;
    if (!expand_arguments(argc, argv, arguments))
        return -1;

    size_t positional_count = 0;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const bool decoded = !argument.empty() && is_option_prefix(argument[0])
            ? decode_option_word(argument.substr(1))
            : decode_positional(argument, positional_count);
        if (!decoded)
            return -1;
    }

    for (const parameter_descriptor &parameter : table_in_use.parameters) {
        if (!parameter.optional && parameter.values.empty()) {
            print_command_message(MSG_ARGUMENT_MISSING, parameter.names[english_column]);
            return -1;
        }
    }
    for (option_descriptor &option : table_in_use.options) {
        if (option.state == 0 && option.present_by_default)
            option.state = +1;
        else if (option.state == 0 && option.negatable)
            option.state = -1;
    }
    return 0;
}

int option_state(std::string_view name)
{
    const option_descriptor *option = option_named(name);
    return option != nullptr ? option->state : 0;
}

std::optional<std::string> option_value(std::string_view name, int n)
{
    const option_descriptor *option = option_named(name);
    if (option == nullptr || !option->argument)
        return std::nullopt;
    return nth_value(option->argument->values, n);
}

std::optional<std::string> parameter_value(int parameter, int n)
{
    if (parameter < 1 || size_t(parameter) > table_in_use.parameters.size())
        return std::nullopt;
    return nth_value(table_in_use.parameters[size_t(parameter) - 1].values, n);
}

void print_command_message(decoder_message_number index, std::optional<std::string_view> offending)
{
    QString text = message_head(index);
    if (offending) {
        const QByteArray source = message_argument(*offending).toUtf8();
        // An empty text has nothing to translate: it is printed as it is, after its blank. The text is
        // made printable like every message argument, so that a token holding a line end stays on the
        // message's line.
        text += u' ' + printable_argument(source.isEmpty() ? QString() : translate("Command-line", source.constData()));
    }
    if (index != MSG_BAD_OPTION_NAME)
        text += printed_usage();
    text += u'\n';
    write_stderr(text.toLocal8Bit());
}
