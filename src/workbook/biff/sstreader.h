// Reading the shared-string table (SST and its CONTINUE records).
#pragma once

#include "workbook/biff/recordreader.h"

#include <QString>
#include <vector>

namespace workbook::biff
{

// The strings of the table, in order. `fragments` are the SST body and its CONTINUE bodies.
std::vector<QString> readSharedStringTable(std::vector<RecordBody> fragments);

} // namespace workbook::biff
