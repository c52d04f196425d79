// The loader of the MDT file: the stubs and their parameters.
#pragma once

#include "types/tbsymb.h"

/// Loads the MDT file `name` on channel 8: the stub call table loses its rows, the stub table its stubs;
/// "M" lines add stubs, "V" lines (short form) parameters of the last stub, "E12" ... "E17" lines fill the
/// position table. A file that cannot be opened ends the run (IMPOUVFIC), and so does an "E97" line
/// whose text differs from the TDC control key (fatal STXERRTDC). A "V" line before any "M" line is the
/// warning STXERRTDC with the line and is ignored.
void load_mdt(symbol name);
