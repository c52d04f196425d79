/*
 * Defines the one cursor set the readers share; resetting it releases no nodes.
 */
#include "results/report_cursors.h"

reader_cursors cursors;

void reset_reader_cursors() { cursors = reader_cursors {}; }
