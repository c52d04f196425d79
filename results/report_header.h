// The header readers of the TDC, MDT, RIO and RIO2 files, the table entries their lines give, and the
// header state they leave for the run.
#pragma once

#include "results/report_lines.h"
#include "types/tbsymb.h"

#include <string_view>

/// What the TDC header leaves for the rest of the run besides the header node and the tables. All are
/// symbols of the texts as given, null while their line has not been read.
struct header_state {
    symbol tdc_control_key = nullptr; ///< "E97" of the TDC
    symbol expected_results_key = nullptr; ///< the TDC control key, or the DDT file's trailer signature
    symbol ddt_file_name = nullptr; ///< "E99"
    symbol mdt_file_name = nullptr; ///< "E98"
};

extern header_state header_keys;

/// Every key and name back to null. The run never calls it; tests do.
void reset_header_state();

/// Reads the TDC lines (channel 0) before the first line starting with "T" and records that line's
/// number as the next TDC test number (-1 when the file ends first). Creates the N_HEADER first, whatever
/// the file holds: it becomes the comment owner of the three sources and keeps `postpro_options`; the
/// position table is set to -1. Header lines fill the header node and the header state, "E99" loads the
/// DDT file and "E98" the MDT file, "O" lines create services, "C"/"X"/"Q" lines comments and requirements
/// of the TDC comment owner, "E11", "E12" ... "E17" and "I" lines the tables. A line of a kind that has no
/// place in the header is the warning STXERRTDC with the line and is ignored, and so is an "S" line before
/// any "O" line.
void read_tdc_header(symbol postpro_options);

/// Reads the header of the results file on `channel` (1 RIO, 2 RIO2): the lines before the first line
/// starting with "R" or "T", or all of them. Each line read clears the no-result-since-TDC flag. "H0"
/// gives the header's rio_date or rio2_date, "O" makes the channel's comment owner the TDC's, "C" lines
/// comment that owner for this source, and an "E97" line whose text differs from the expected results
/// key is the information RIOMATCH (reading goes on). A line shorter than two characters is the warning
/// STXERRTDC with the line and is skipped. Any other channel reads nothing.
void read_results_header(int channel);

/// The N_SERVICE of an "O" line of kind `classified` (number, name, the position table's entry 7),
/// appended to the header's services; it becomes the current service and the TDC comment owner. The
/// header (cursors.header) must exist.
void create_service(const classified_line &classified);

/// The line's characters from `position` on (1 for the first), as a symbol; the empty text for a line
/// that short.
symbol text_from_position(std::string_view line, size_t position);

/// Include table entry of a line "E11 n file": n read like the C library's atoi, file everything after
/// the blank behind n. A missing blank is the warning STXERRRIO with the line, and the missing parts are
/// empty texts. A number outside the table is the warning DEBORDCASE "set_include_entry" and stores
/// nothing.
void read_include_entry(std::string_view line);

/// Position table entry of a line "E12 a b" ... "E17 a b" of kind `kind` (NN_POSPTU ... NN_POSSERVPTU:
/// entries 2 ... 7). A missing blank between a and b is the error STXERRTDC with the line, b is then
/// empty; a or b not starting with a digit ends the run with TRFSTRINT.
void read_position_entry(std::string_view line, line_kind kind);

/// Insert table entry of a line "In w1 w2 w3 w4 rest": an entry of w1, w3 and rest. A missing blank is
/// the error STXERRTDC with the line (once), and the parts behind it are empty texts. A full table is the
/// warning DEBORDCASE "add_insert_entry" and stores nothing.
void read_insert_entry(std::string_view line);
