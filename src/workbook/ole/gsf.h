// One-time initialisation of the compound-file library.
#pragma once

namespace workbook::ole
{

// Initialises libgsf once per process (thread-safe); every user of the library calls it first.
void ensureGsfInitialised();

} // namespace workbook::ole
