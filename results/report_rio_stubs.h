// Storing the stub blocks of the results files: stub and call selection, call counts, parameter results.
#pragma once

#include "results/report_lines.h"

#include <string_view>

/// An "Ms call" line: stub number s of the MDT becomes the current stub (a number that designates no
/// stub leaves no current stub); for a call other than 0 the call with that number in the cell (current
/// row, current stub) is found or made in call order and becomes the current call. Any other line
/// leaves no current call.
void select_stub_call(const classified_view &classified);

/// An "M0" line: no current stub nor call; the current row is closed and the next row becomes current.
void end_stub_block();

/// A "V0 calls RA=v [MI=min MA=max]" line (its classified `rest`) for the current stub in execution
/// `execution`: the cell's calls, call_verdict ("1", "T", "t" passed; "0", "F", "f" failed; any other
/// letter keeps it), expected_calls (the minimum of a range; without one the calls when passed, else -2)
/// and range_flag (minimum and maximum differ). A failed verdict fails the current test. A rest without
/// " RA=" or with " MI=" but no " MA=" is the warning STXERRRIO with the rest. Nothing without a
/// current stub.
void save_rio_call_count_line(std::string_view rest, int execution);

/// A "Vk ..." (or "Nk ...", `initialisation` true) line of the current call: parameter k of the current
/// stub gets its value tree in the call (made on first use, in k order) and the addressed terminal the
/// value text (not trimmed), verdict and bounds as for variables; a failed check fails the test and
/// counts the parameter as incorrect every time. A line without blank, of a parameter the stub does not
/// have, without " RA=", with another letter or with " MI=" but no " MA=" is the warning STXERRRIO with
/// the line; a path to anything but a terminal the warning INTERNERR "save_rio_param_line_into_tdc".
/// Without a current stub and call (none since the "M" line) the warning STXERRRIO with the line.
void save_rio_param_line_into_tdc(std::string_view line, int parameter, bool initialisation, int execution);

/// An "Ak ..." line of the current call: "OK RA=T" marks the addressed array of parameter k whole_ok
/// for the execution and clears the parameter's unreached; "BAD RA=F" stores nothing; anything else,
/// a missing parameter or a path to anything but an array is the warning STXERRRIO with the line.
/// Without a current stub and call (none since the "M" line) the warning STXERRRIO with the line.
void save_rio_array_param_line_into_tdc(std::string_view line, int parameter, int execution);
