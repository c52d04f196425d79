// What the report images keep between calls: the current header, service and test, and two flags.
#pragma once

#include "results/report_tree.h"

/// Set by the dispatchers and the image routines; read by the value rendering (the current test's
/// repeat records). Reset by `reset_report_image`.
struct report_image_state {
    report_node *header = nullptr; ///< the last N_HEADER handed to report_image_dispatch
    report_node *service = nullptr; ///< the last N_SERVICE handed to it
    report_node *test = nullptr; ///< the last N_TEST handed to it
    bool in_stub_call = false; ///< the parameters of one stub call are being written
    bool at_variable_root = false; ///< no record field or array element entered since the variable line
};

extern report_image_state image_state;
