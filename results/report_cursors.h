// The cursors of the readers into the results tree: where the next TDC and results lines attach.
#pragma once

#include "results/report_tree.h"
#include "results/report_values.h"

#include <cstdint>

struct reader_cursors {
    report_node *header = nullptr; ///< created with the first TDC line
    report_node *current_service = nullptr; ///< last N_SERVICE created
    report_node *current_test = nullptr; ///< last N_TEST created
    report_node *current_element = nullptr; ///< last N_ELEMENT of the current test
    report_node *current_environment = nullptr; ///< last N_ENVIRON of the current element
    report_node *current_stub = nullptr; ///< MDT stub selected by a TDC "M" line
    report_node *pending_repeat = nullptr; ///< N_REPEAT waiting for the next variable line
    report_node *last_node = nullptr; ///< what TDC body comments attach to
    report_node *comment_owners[3] = {}; ///< per source (TDC, RIO, RIO2), for header comments
    rio_node *last_terminal = nullptr; ///< terminal of the last value result
    report_node *exception_element = nullptr; ///< element of the last element-level exception
    std::int32_t last_variable_number = -1; ///< last "V", "A" or "N" result line outside stub blocks
    std::int32_t last_was_initialisation = 0; ///< that line was an "N" line
    std::int32_t element_counter = 1; ///< number the next N_ELEMENT receives
    std::int32_t current_stub_index = -1; ///< stub cursor: stub entry, -1 = none
    std::int32_t current_row = 0; ///< stub cursor: row of the stub call table
    report_node *current_call = nullptr; ///< stub cursor: current N_STUBCAL
    element_search_hint element_hint; ///< forgotten at the end of each results block
    varline_search_hint varline_hint; ///< forgotten at the end of each results block
};

extern reader_cursors cursors;

/// Every cursor to its starting value.
void reset_reader_cursors();
