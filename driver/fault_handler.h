// The memory-fault handler: an invalid memory access ends the run as internal error INTERNERR.
#pragma once

/// Installs the handler for invalid memory accesses. It writes out the report lines written so far,
/// prints the INTERNERR "Module SFC" line and exits with status 9. Call after the catalogue exists:
/// the line is built here, since nothing but plain writes is safe inside the handler.
void install_memory_fault_handler();
