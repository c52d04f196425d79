#include "writer/image.h"

void report_image_dispatch(report_node *) {}
void report_image_RIO_dispatch(report_node *, rio_node *) {}
void reset_report_image() {}
