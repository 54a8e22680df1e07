// Requests of the older remark layout (line n in A(39 + n), over the processor's name and its
// caption from the twelfth line on) opened through the main window, beside those written now.
#include "windowfixture.h"

#include "support/workbookfiles.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestform.h"

#include <QFile>
#include <QTest>

namespace
{

const QString kProcessor = QStringLiteral("Luis Ñáñez");

// A saved request of `persons` with folios 1, 2, ... and the remark "nota k" for every person k,
// its remark lines laid out as this program writes them or in the older layout.
void writeRequest(const QString& fileName, int persons, bool olderLayout)
{
    workbook::RequestContent content;
    content.organisation = QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA");
    content.packageNumber = 7;
    content.dateText = QStringLiteral("02 / 03 / 2020");
    content.requester = QStringLiteral("Marta Solís");
    content.processor = kProcessor;
    QStringList lines;
    for (int k = 1; k <= persons; ++k) {
        content.personRows.push_back(
            {QString::number(k), QStringLiteral("Nombre%1").arg(k), QStringLiteral("Pérez"), QString(),
             QStringLiteral("850101%1").arg(10000 + k), QStringLiteral("1AB"), QStringLiteral("1")});
        lines << QStringLiteral("%1- nota %1").arg(k);
    }
    if (!olderLayout)
        content.remarkLines = lines;
    workbook::Application app;
    workbook::Workbook& book = app.WorkBooks().Add(1);
    workbook::Worksheet& sheet = book.WorkSheets(1);
    workbook::Plantilla(app);
    workbook::fillRequest(sheet, content);
    if (olderLayout) {
        for (qsizetype n = 1; n <= lines.size(); ++n)
            sheet.Cells(39 + static_cast<int>(n), 1).setValue(lines[n - 1]);
    }
    sheet.Protect(workbook::protectionPassword());
    book.Protect(workbook::protectionPassword());
    workbook::saveWorkbook(book, fileName);
}

} // namespace

class RemarkLayoutTest : public WindowFixture
{
};

TEST_F(RemarkLayoutTest, OlderLayoutGivesBackEveryRemarkAndLeavesTheProcessorToType)
{
    struct Case {
        const char* what;
        bool olderLayout;
        QString processor; // what "Nombre del especialista o tramitador" shows after opening
    };
    const Case cases[] = {
        {"older layout", true, QString()},
        {"the layout written now", false, kProcessor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("catorce.xls"));
        writeRequest(file, 14, c.olderLayout);
        prompts.clear();
        // A request opened before is on screen unchanged: nothing is asked.
        prompts.openNames.push_back(file);
        ui.Abrir1->trigger();
        ASSERT_TRUE(prompts.informed.isEmpty()) << prompts.informed.join('|').toStdString();
        ASSERT_EQ(personCount(), 14);
        for (int k = 1; k <= 14; ++k) {
            EXPECT_EQ(cell(0, k - 1), QString::number(k));
            EXPECT_EQ(loadedPerson(k - 1).last(), QStringLiteral("nota %1").arg(k)) << "person " << k;
        }
        EXPECT_EQ(ui.LabeledEdit6->text(), QStringLiteral("Marta Solís"));
        EXPECT_EQ(ui.LabeledEdit7->text(), c.processor);
    }

    // The older file's processor is asked for before it is saved again.
    writeRequest(path(QStringLiteral("antiguo.xls")), 14, true);
    prompts.clear();
    prompts.openNames.push_back(path(QStringLiteral("antiguo.xls")));
    ui.Abrir1->trigger();
    ASSERT_TRUE(ui.LabeledEdit7->text().isEmpty());
    prompts.saveNames.push_back(path(QStringLiteral("nuevo.xls")));
    prompts.packageAnswers.push_back(0);
    ui.Salvar1->trigger();
    EXPECT_EQ(prompts.informed,
              QStringList{QStringLiteral("Debe poner el nombre del especialista o tramitador")});
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("nuevo.xls"))));

    // Typed in, the name goes to A51 and the remarks from the twelfth on below the signatures.
    QTest::keyClicks(ui.LabeledEdit7, QStringLiteral("Rosa Vidal"));
    ui.Salvar1->trigger();
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("nuevo.xls")))) << prompts.errors.join('|').toStdString();
    const std::unique_ptr<workbook::Workbook> book =
        workbook::readWorkbookFile(path(QStringLiteral("nuevo.xls")));
    const workbook::Worksheet& saved = book->WorkSheets(1);
    EXPECT_EQ(saved.text(51, 1), QStringLiteral("Rosa Vidal"));
    EXPECT_EQ(saved.text(52, 1), QStringLiteral("Nombre y Firma del Tramitador"));
    EXPECT_EQ(saved.text(53, 1), QStringLiteral("12- nota 12"));
    EXPECT_EQ(saved.text(55, 1), QStringLiteral("14- nota 14"));
}
