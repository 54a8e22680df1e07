// A list of persons as read from the outside, before any column means anything: sheets of rows of
// cell texts, and the limits every reader keeps.
#pragma once

#include "reference/result.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace import
{

// What a reader accepts at most: the bytes it unpacks or decodes, the rows of a sheet up to its
// last one with data, the columns of a row (cells further right are dropped).
inline constexpr std::int64_t kMaxUnpackedBytes = 50LL * 1024 * 1024;
inline constexpr int kMaxRows = 10000;
inline constexpr int kMaxColumns = 256;

// One row of a sheet: its number in the sheet (from 1) and its cells from the first column, as the
// sheet shows them. Rows without any text are never kept.
struct ListRow {
    int number = 0;
    QStringList cells;
    bool operator==(const ListRow&) const = default;
};

struct ListSheet {
    QString name; // the sheet's name; empty for text
    std::vector<ListRow> rows;
    bool hasData() const { return !rows.empty(); }
    bool operator==(const ListSheet&) const = default;
};

// A list read whole, or why it cannot be read: the message telling the clerk, naming the file and
// what is wrong, and its kind (TooLarge for a list beyond the limits, Encrypted for a workbook
// closed with a password, NotAWorkbook for a file of no kind the program reads or a damaged one,
// Io for a file the system cannot read, Other for a list without any data).
struct ListReading {
    reference::Failure failed;
    std::vector<ListSheet> sheets;
    int defaultSheet = 0; // the first sheet with data
    bool ok() const { return !failed; }
    reference::FailureKind kind() const { return failed.kind; }
    const QString& message() const { return failed.message; }
};

} // namespace import
