// The images of the report nodes: header, run summary, services, tests, elements, environments,
// variable lines, stubs and comments. Called through report_image_dispatch.
#pragma once

#include "results/report_tree.h"

#include <cstdint>

/// Writes the notes of `node`: its three results lists, test description first, then the first and the
/// second execution.
void report_image_notes(report_node *node);

/// `closing` 0: the header block (title, header records, insertions, includes, global coverage group,
/// notes); 1: the run summary with every service's totals, and the warning TEST_ERRO when a test of the
/// run was incorrect.
void report_image_HEADER(report_node *header);

/// `closing` 0: the service's opening block; 1: its totals in the summary.
void report_image_SERVICE(report_node *service);

/// `closing` 0: builds and interns `exec_name` (the name and "_<iterations>" per repeat record),
/// writing nothing; 1: the test block of the execution. Releases a collapsed run once it is written,
/// and clears `correct` when the test got no results line.
void report_image_TEST(report_node *test);

void report_image_ELEMENT(report_node *element);
void report_image_ENVIRON(report_node *environment);
void report_image_VARLINE(report_node *varline);

/// The stub block of stub table entry `stub_index` for stub call row `row`; nothing when the row or
/// the cell does not exist or the cell is not marked used by the results of the execution.
void report_image_STUB(std::int32_t stub_index, std::int32_t row);

/// "CO <name>" for a comment line of the test description.
void report_image_COMMENT(report_node *comment);
