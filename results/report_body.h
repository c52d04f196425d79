// The reader of the TDC body: the lines after the header build the tests' part of the results tree.
#pragma once

#include <string>

/// Classifies `line` in the TDC context and acts on it by kind (services, tests, elements, variables,
/// stubs, comments, coverage checks, tables). Called once per TDC body line by the per-test driver, in
/// file order, for every line but the "X" separators.
/// - "O", "T", "B", "U" lines make services, tests, elements and environments and move the cursors
///   ("O" also sets run_state.new_service_seen; "T" clears the element-level cursors; "B" clears the
///   stub call table, numbers the element with the element counter and clears the environment and stub).
/// - "V" lines make checked variables (full form) of the current environment or element, taking the
///   pending repeat; inside a stub block ("M" ... "M0") they add parameters (short form) to the stub.
/// - "R" makes the pending repeat; "C"/"Q" comment the last node, else the test, the service, the
///   header; "D" is the virtual coverage check of the current test.
/// Problems: a kind with no place in the body is the error STXERRTDC with the line; a malformed variable
/// line the warning STXERRTDC with the line, a malformed repeat text with the text; a "D" line outside a
/// test the warning STXERRTDC "misplaced virtual coverage variable (not in test)" (translated). A line
/// whose node has nothing to hang from ("T" before any service, "F" or "B" before any test, "S" before
/// any service, "U" or a checked "V" before any element) is the warning STXERRTDC with the line and
/// builds nothing. Each such line is ignored; a number field that is no number ends the run (TRFSTRINT).
void read_tdc_body_line(const std::string &line);
