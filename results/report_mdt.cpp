/*
 * Fills the stub table from the MDT file, one line at a time. load_mdt holds the pointer to the
 * latest stub and read_mdt_line changes it by reference, so that a parameter line reaches the stub
 * read before it. The TDC header has to be read first, because the control key is compared with
 * the one kept from it.
 */
#include "results/report_mdt.h"

#include "diagnostics/ferror.h"
#include "diagnostics/i18nutil.h"
#include "files/fiofic.h"
#include "results/report_header.h"
#include "results/report_tables.h"
#include "results/report_varline.h"

#include <string>

namespace
{

void read_mdt_line(const std::string &line, report_node *&last_stub)
{
    const classified_line classified = classify_line(line, CONTEXT_MDT);
    switch (classified.kind) {
    case NN_POSPTU:
    case NN_POSSTUBPTU:
    case NN_POSELEMPTU:
    case NN_POSENVPTU:
    case NN_POSTESTPTU:
    case NN_POSSERVPTU:
        read_position_entry(line, classified.kind);
        break;
    case NN_STUB: {
        report_node *stub = create_report_node(N_STUB);
        // Entry 3 is read at this moment, so a position line counts for the stubs that follow it.
        stub->stub.ptu_position = position_entry(3);
        stub->name = intern(classified.rest);
        add_stub(stub, classified.number);
        last_stub = stub;
        break;
    }
    case NN_VAR:
        // A parameter before any stub belongs to nothing.
        if (last_stub == nullptr)
            msg_warning("STXERRTDC", line);
        else if (report_node *parameter = parse_stub_parameter_line(line, classified.number))
            append_node(last_stub->stub.parameters, parameter);
        break;
    case NN_CONTROL_KEY:
        if (text_from_position(line, 5) != header_keys.tdc_control_key)
            msg_fatal("STXERRTDC",
                translate("Error Parameter", "MDT file doesn't match with tdc file",
                    "Used as a parameter for 'STXERRTDC' error message"));
        break;
    default:
        break;
    }
}

} // namespace

void load_mdt(symbol name)
{
    // Emptied before the file is opened, so a second load does not add to the stubs of the first.
    drop_stub_call_rows();
    clear_stub_table();
    open_channel(symbol_text(name), MDT_CHANNEL);
    report_node *last_stub = nullptr;
    std::string line;
    while (next_line(MDT_CHANNEL, line) != 0)
        read_mdt_line(line, last_stub);
    close_channel(MDT_CHANNEL, false);
}
