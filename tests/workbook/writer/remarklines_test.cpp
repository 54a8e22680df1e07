// Reading the remark lines of a saved request back in both layouts: the one written now (lines
// twelve and on from A53) and the older one (line n in A(39 + n), over the names of rows 51 and 52).
#include "formfixture.h"

#include <gtest/gtest.h>

using namespace workbook;

namespace
{

enum class Layout { Current, Older };

// A request of `persons` with folios 1, 2, ..., a remark for every person not in `without`, written
// in `layout`.
Workbook& requestWithRemarks(Application& app, int persons, const QList<int>& without, Layout layout)
{
    RequestContent content = writertest::sampleContent(persons);
    content.remarkLines.clear();
    for (int k = 1; k <= persons; ++k) {
        content.personRows[static_cast<std::size_t>(k - 1)][0] = QString::number(k);
        if (!without.contains(k))
            content.remarkLines << QStringLiteral("%1- nota %1").arg(k);
    }
    if (layout == Layout::Current)
        return writertest::buildForm(app, content);
    const QStringList lines = content.remarkLines;
    content.remarkLines.clear();
    Workbook& book = writertest::buildForm(app, content);
    for (qsizetype n = 1; n <= lines.size(); ++n)
        book.WorkSheets(1).Cells(39 + static_cast<int>(n), 1).setValue(lines[n - 1]);
    return book;
}

} // namespace

TEST(RemarkLines, BothLayoutsGiveEveryPersonTheirRemark)
{
    struct Case {
        const char* what;
        int persons;
        QList<int> without;
        Layout layout;
        bool processorCellTaken;
    };
    const std::vector<Case> cases = {
        {"14 lines, current layout", 14, {}, Layout::Current, false},
        {"14 lines, older layout", 14, {}, Layout::Older, true},
        {"12 lines, older layout: the caption stays in A52", 12, {}, Layout::Older, true},
        {"13 lines, older layout", 13, {}, Layout::Older, true},
        {"11 lines: both layouts agree", 11, {}, Layout::Older, false},
        {"person 12 without remark, current layout", 16, {12}, Layout::Current, false},
        {"person 12 without remark, older layout", 16, {12}, Layout::Older, true},
        {"persons 3 and 13 without remarks, older layout", 15, {3, 13}, Layout::Older, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Application app;
        const Worksheet& sheet = requestWithRemarks(app, c.persons, c.without, c.layout).WorkSheets(1);
        RemarkLines remarks(sheet);
        for (int k = 1; k <= c.persons; ++k) {
            const std::optional<QString> remark = remarks.takeFor(QString::number(k));
            if (c.without.contains(k))
                EXPECT_FALSE(remark.has_value()) << "person " << k;
            else
                EXPECT_EQ(remark, QStringLiteral("nota %1").arg(k)) << "person " << k;
        }
        EXPECT_EQ(remarks.processorCellTaken(), c.processorCellTaken);
    }
}

// A line waits for the person it names; a line beginning with the hyphen belongs to an empty folio.
TEST(RemarkLines, ALineWaitsForThePersonItNames)
{
    Worksheet sheet;
    sheet.Cells(40, 1).setValue(QStringLiteral("3- c"));
    sheet.Cells(41, 1).setValue(QStringLiteral("-  sin folio"));
    RemarkLines remarks(sheet);
    EXPECT_FALSE(remarks.takeFor(QStringLiteral("1")));
    EXPECT_FALSE(remarks.takeFor(QStringLiteral("2")));
    EXPECT_EQ(remarks.takeFor(QStringLiteral("3")), QStringLiteral("c"));
    EXPECT_EQ(remarks.takeFor(QString()), QStringLiteral(" sin folio"));
    EXPECT_FALSE(remarks.takeFor(QString()));
}
