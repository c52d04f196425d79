// The images of the result nodes: comments and requirements, terminals, records, arrays and their
// elements, exceptions. Called through report_image_RIO_dispatch; `context` is the variable line (or
// stub parameter line) the value tree belongs to.
#pragma once

#include "results/report_tree.h"

/// "CO <text>" or "RQ <text>".
void report_image_RIO_COMMENT(rio_node *item);

/// The records of one checked terminal value; nothing when neither execution stored a value, or when
/// it is correct under -RA=ERROR.
void report_image_RIO_TERMINAL(report_node *context, rio_node *terminal);

/// The records of the leading part, then of each field.
void report_image_RIO_RECORD(report_node *context, rio_node *record);

/// The records of the elements, then the array's own line when it gets one.
void report_image_RIO_ARRAY_DESC(report_node *context, rio_node *array);

/// The records of the element's value when the element is used.
void report_image_RIO_ARRAY_ELEM(report_node *context, rio_node *element);

/// The records of one expected or unexpected exception.
void report_image_RIO_EXCEPTION(rio_node *exception);
