/*
 * Chooses the writing routine for a node of the results tree, by `kind` for report nodes and by
 * `nature` for value nodes. The handlers call back into these two functions for their children, so
 * together they walk the tree from header or test down to single values. Headers, services and
 * tests are recorded in the shared `image_state` before their handler runs. A released node or an
 * unknown kind gives a console warning and writes no record.
 */
#include "writer/image.h"

#include "diagnostics/ferror.h"
#include "writer/image_report.h"
#include "writer/image_rio.h"
#include "writer/image_state.h"

report_image_state image_state;

void report_image_dispatch(report_node *node)
{
    if (node == nullptr)
        return;
    switch (node->kind) {
    case N_HEADER:
        image_state.header = node;
        report_image_HEADER(node);
        return;
    case N_COMMENT:
        report_image_COMMENT(node);
        return;
    case N_SERVICE:
        image_state.service = node;
        report_image_SERVICE(node);
        return;
    case N_TEST:
        image_state.test = node;
        // The test is still written: its results do not depend on the service or the header.
        if (image_state.service == nullptr)
            msg_warning("INTERNERR", "report_image_dispatch");
        if (image_state.header == nullptr)
            msg_warning("INTERNERR", "report_image_dispatch");
        report_image_TEST(node);
        return;
    case N_ELEMENT:
        report_image_ELEMENT(node);
        return;
    case N_ENVIRON:
        report_image_ENVIRON(node);
        return;
    case N_VARLINE:
        report_image_VARLINE(node);
        return;
    // A stub block needs a table index and a call row, which the node alone does not give;
    // report_image_ELEMENT reaches it through report_image_STUB. These kinds are therefore passed
    // over without a warning.
    case N_STUB:
    case N_STUBCAL:
    case N_REPEAT:
        return;
    case N_FREEDR:
        msg_warning("INTERNERR", "report_image_FREEDR");
        return;
    }
    // The message names the routine that hands out the kinds.
    msg_warning("DEBORDCASE", "create_report_node");
}

void report_image_RIO_dispatch(report_node *context, rio_node *item)
{
    if (context == nullptr)
        return;
    // Comments, requirements and exceptions are lists: their followers are written in turn, with the
    // same context, by this loop rather than by recursion.
    while (item != nullptr) {
        switch (item->nature) {
        // `continue` applies to the while loop, not to the switch. A comment followed by a
        // requirement and an exception is thus written completely by one call.
        case N_RIO_COMMENT:
        case N_RIO_REQUIREMENT:
            report_image_RIO_COMMENT(item);
            item = item->next;
            continue;
        case N_RIO_EXCEPTION:
            report_image_RIO_EXCEPTION(item);
            item = item->next;
            continue;
        // A value node ends the call, so its `next` siblings are not written from here. A caller
        // holding a list of values has to loop itself, as report_image_STUB does for call
        // parameters.
        case N_RIO_TERMINAL:
            report_image_RIO_TERMINAL(context, item);
            return;
        case N_RIO_RECORD:
            report_image_RIO_RECORD(context, item);
            return;
        case N_RIO_ARRAY_DESC:
            report_image_RIO_ARRAY_DESC(context, item);
            return;
        case N_RIO_ARRAY_ELEM:
            report_image_RIO_ARRAY_ELEM(context, item);
            return;
        case N_RIO_OPT:
        case N_RIO_REPEAT:
            return;
        case N_RIO_FREED:
            msg_warning("INTERNERR", "report_image_RIO_FREED");
            return;
        }
        msg_warning("DEBORDCASE", "report_image_RIO_dispatch");
        return;
    }
}

void reset_report_image() { image_state = report_image_state {}; }
