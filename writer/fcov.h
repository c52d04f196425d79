// The coverage file of -CIO: its groups of lines, written into the report as "KL" records and asked
// whether a name is covered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Names the coverage file (empty: none). The run driver calls it with the -CIO value before the
/// report is written; the file itself is read at the first need.
void set_coverage_file(const std::string &name);

/// Reads the coverage file into the group list, once (later calls read nothing). Lines starting with
/// "G", "O" or "T" (either case) start a group, the O and T ones keyed by the number behind the letter
/// as "%d" reads it (-1 when there is none); lines starting with a blank or a tab are text lines of the
/// latest group, without that first character; all other lines are ignored. Lines are read whole,
/// whatever their length. The groups are indexed by kind and key here (a hash table), so that each of the
/// two operations below costs one lookup, whatever the number of groups. Without a file the list stays empty. A file
/// that cannot be opened or read (a directory) ends the run (fatal IMPOUVFIC "CIO").
void load_coverage();

/// Writes the first not yet emitted group of `kind` ('G', 'O' or 'T') and `key` as "KL" lines of the
/// report ("KL", a blank, the text), straight to the report's channel between two records, and marks it
/// emitted; nothing when there is none. Loads the file first when needed.
void emit_coverage_group(char kind, std::int32_t key);

/// 1 when the first group of `kind` and `key` (emitted or not) has a text line that, after its leading
/// blanks and tabs, equals `name` (trailing blanks count); 0 otherwise, and when there is no such group.
/// Loads the file first when needed.
[[nodiscard]] int coverage_lists(char kind, std::int32_t key, std::string_view name);

/// Forgets the groups and the file name: not loaded again. Open for the unit tests.
void reset_coverage();
