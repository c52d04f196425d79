/*
 * Holds the single shared run state and restores its default values.
 */
#include "results/report_run_state.h"

driver_state run_state;

void reset_driver_state() { run_state = driver_state(); }
