// A list of persons as read from the outside, before any column means anything: sheets of rows of
// cell texts, and the limits every reader keeps.
#pragma once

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

// A list read whole, or the message telling the clerk why it cannot be read.
struct ListReading {
    QString error; // not empty: the message, naming the file and what is wrong
    std::vector<ListSheet> sheets;
    int defaultSheet = 0; // the first sheet with data
    bool ok() const { return error.isEmpty(); }
};

} // namespace import
