// The table-driven command decoder: option files, environment references, abbreviated options, values.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Every name is given three times: columns 0 and 1 French, column 2 English. All three are accepted
/// when matching; values are stored, and options are asked for, under the English name.
constexpr int name_column_count = 3;
constexpr int english_column = 2;
/// The longest name a table may hold in one column.
constexpr size_t name_max = 20;
using name_columns = std::array<std::string, name_column_count>;

/// A value an option argument may take. `used` is set when a given value matched it.
struct permitted_value {
    name_columns names;
    bool used = false;
};

/// A positional parameter, or the argument of an option.
struct parameter_descriptor {
    name_columns names;
    /// 'C' text, 'I' integer (32 bits), 'L' long integer (64 bits).
    char type = 'C';
    /// Several values separated by "," are accepted.
    bool list_allowed = false;
    /// For 'C' the bounds of the value's length in bytes, for 'I' and 'L' the bounds of the value.
    long long minimum = 0;
    long long maximum = 0;
    /// Positional parameters only: false means the parameter must be given.
    bool optional = false;
    /// The values given, in order: texts as given ("\," turned into ","), or the English name of the
    /// permitted value matched; integers as their decimal text.
    std::vector<std::string> values;
};

struct option_descriptor {
    name_columns names;
    /// The option must be written with "=" and a non-empty value.
    bool argument_mandatory = false;
    /// None for an option that takes no value.
    std::optional<parameter_descriptor> argument;
    /// 0 not given; +1 given (or on by default); -1 given in its "no" form (or off by default).
    int state = 0;
    /// The option also exists as "no" followed by its name.
    bool negatable = false;
    /// An option that was not given counts as given without a value.
    bool present_by_default = false;
    /// Empty: any value of the right length is taken as it is.
    std::vector<permitted_value> permitted_values;
};

/// The decoder's messages by number; 16 has never had a text, and 18 (no memory left) is kept for the
/// translators but never printed.
enum decoder_message_number : int {
    MSG_VALUE_TOO_SMALL = 0,
    MSG_VALUE_TOO_LARGE = 1,
    MSG_LENGTH_TOO_SMALL = 2,
    MSG_LENGTH_TOO_LARGE = 3,
    MSG_TOO_MANY_ARGUMENTS = 4,
    MSG_LIST_FORBIDDEN_ARGUMENT = 5,
    MSG_UNKNOWN_OPTION = 6,
    MSG_INVALID_CHARACTER = 7,
    MSG_USED_TWICE = 8,
    MSG_MANDATORY_ARGUMENT = 9,
    MSG_NO_ARGUMENT = 10,
    MSG_LIST_FORBIDDEN_OPTION = 11,
    MSG_ARGUMENT_MISSING = 12,
    MSG_AMBIGUOUS_OPTION = 13,
    MSG_UNKNOWN_VALUE = 14,
    MSG_AMBIGUOUS_VALUE = 15,
    MSG_FILE_NOT_FOUND = 17,
    MSG_NO_MEMORY = 18,
    MSG_COMMAND_ANALYSIS = 19,
    MSG_BAD_OPTION_NAME = 20,
};

/// A tool's command-line vocabulary.
struct command_table {
    std::vector<parameter_descriptor> parameters;
    /// Matching order is table order.
    std::vector<option_descriptor> options;
    /// English usage text (UTF-8) printed after each message; a line that starts with a tab and "[-XT"
    /// belongs to a hidden option and is never printed.
    std::string usage;
    /// Opens every message line (UTF-8).
    std::string product_name;
};

/// Makes a copy of `table` the decoder's tables for the following decodings and queries.
void set_command_table(const command_table &table);

/// The decoder's tables, with the states and values of the last decoding.
const command_table &command_table_in_use();

/// Decodes `argv` (argument 0 is the program; the vector is not changed) against the tables set with
/// set_command_table, starting from clean states, values and "used" flags. Returns 0 on success, when
/// every descriptor holds its state and values, defaults included. Returns -1 on the first mistake,
/// after printing one message and the usage on standard error; later arguments are not looked at.
/// Option files ("@name", "-option=name", "/OPTION=name") are only ever read.
[[nodiscard]] int decode_command_line(int argc, char **argv);

/// 0 when the option named `name` (English column) was not given, positive when its state is +1,
/// negative when it is -1. An unknown name prints MSG_BAD_OPTION_NAME with the name and answers 0.
[[nodiscard]] int option_state(std::string_view name);

/// The n-th value (n = 1 for the first) of the option named `name`, or none. An unknown name prints
/// MSG_BAD_OPTION_NAME with the name and answers none.
[[nodiscard]] std::optional<std::string> option_value(std::string_view name, int n);

/// The n-th value of the `parameter`-th positional parameter (both counted from 1), or none.
[[nodiscard]] std::optional<std::string> parameter_value(int parameter, int n);

/// Prints decoder message `index` on standard error: product name, "Command analysis : ",
/// the message, a blank and `offending` when given, then the usage without its hidden lines and a
/// newline. MSG_BAD_OPTION_NAME goes without the usage.
void print_command_message(decoder_message_number index, std::optional<std::string_view> offending);
