// The report images: the ROD record blocks of the report nodes and result nodes of the results tree.
#pragma once

#include "results/report_tree.h"

/// Writes the image of `node` and of what it holds (a null node writes nothing). Headers, services and
/// tests become the current ones; `closing` chooses between their opening and closing images.
void report_image_dispatch(report_node *node);

/// Writes the image of the result node `item` belonging to `context` (for value trees: the N_VARLINE);
/// nothing when either is null.
void report_image_RIO_dispatch(report_node *context, rio_node *item);

/// Forgets the current header, service and test and the image flags. Open for the unit tests.
void reset_report_image();
