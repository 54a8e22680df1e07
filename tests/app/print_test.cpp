// "Imprimir": a saved request chosen, checked and shown in the print preview, through the main
// window; the print dialog's PDF file written whole.
#include "windowfixture.h"

#include "app/printcommand.h"
#include "app/toolkit.h"
#include "workbook/requestform.h"

#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace
{

const QString kFormato = QStringLiteral("El documento no tiene el formato correcto");

QString foreign(const char* name)
{
    return QStringLiteral(OSTREVIA_TEST_DATA "/workbook/data/foreign/") + QString::fromLatin1(name);
}

// The words of a PDF page as pdftotext reads them. pdftotext is a test dependency (scripts/deps.sh
// installs poppler-utils): without it the test fails instead of passing unchecked.
QString pdfText(const QByteArray& pdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        ADD_FAILURE() << "pdftotext is missing: scripts/deps.sh test installs poppler-utils";
        return QString();
    }
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-raw"), QStringLiteral("-"), QStringLiteral("-")});
    process.write(pdf);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

} // namespace

class PrintTest : public WindowFixture
{
  protected:
    // A click on the menu bar's item, as the clerk chooses it (the bar lays out its items once
    // the window is shown).
    void clickMenu(QAction* action)
    {
        if (!window->isVisible()) {
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
        QMenuBar* bar = window->menuBar();
        const QRect place = bar->actionGeometry(action);
        ASSERT_FALSE(place.isEmpty()) << action->text().toStdString();
        QTest::mouseClick(bar, Qt::LeftButton, {}, place.center());
    }
    QString saveOnePerson(const QString& name)
    {
        toolkit::setComboText(ui.ComboBox3, QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA"));
        ui.LabeledEdit6->setText(QStringLiteral("Marta Solís"));
        ui.LabeledEdit7->setText(QStringLiteral("Luis Ñáñez"));
        addPerson(
            {.folio = "1", .nombre = name, .identificador = "85010112345", .tipo = "Carné de identidad"});
        const QString file = path(QStringLiteral("solicitud.xls"));
        prompts.packageAnswers.push_back(0);
        prompts.saveNames.push_back(file);
        clickMenu(ui.Salvar1);
        return file;
    }
};

TEST_F(PrintTest, PreviewShowsTheSavedRequestOnLetterAndLeavesTheScreenAsItWas)
{
    const QString file = saveOnePerson(QStringLiteral("Eustaquio"));
    ASSERT_TRUE(QFile::exists(file)) << prompts.errors.join('|').toStdString();
    // A request being typed stays on screen, untouched and unquestioned.
    addPerson({.folio = "7", .nombre = "Clotilde", .identificador = "A765432", .tipo = "Pasaporte cubano"});
    fillPerson({.folio = "8", .nombre = "Remigio"});
    const int rows = personCount();
    prompts.clear();

    prompts.openNames.push_back(file);
    clickMenu(ui.Imprimir1);
    EXPECT_EQ(prompts.openStarts.last(), file) << "starts at the file just saved";
    EXPECT_TRUE(prompts.filters.last().contains(QStringLiteral("*.xls")));
    EXPECT_TRUE(prompts.informed.isEmpty()) << prompts.informed.join('|').toStdString();
    EXPECT_TRUE(prompts.questions.isEmpty());
    ASSERT_EQ(prompts.previews.size(), 1);
    // Printing to a file proposes the workbook's name as a PDF beside it.
    EXPECT_EQ(prompts.previewPdfFiles, QStringList{path(QStringLiteral("solicitud.pdf"))});
    const QPageLayout layout = prompts.previewLayouts.first();
    EXPECT_EQ(layout.pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
    EXPECT_TRUE(prompts.previews.first().startsWith("%PDF-"));
    const QString text = pdfText(prompts.previews.first());
    EXPECT_TRUE(text.contains(QStringLiteral("Eustaquio"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Nombre y Firma del Tramitador")));
    EXPECT_FALSE(text.contains(QStringLiteral("Clotilde")));
    EXPECT_EQ(personCount(), rows);
    EXPECT_EQ(cell(1, rows - 1), QStringLiteral("Clotilde"));
    EXPECT_EQ(ui.LabeledEdit2->text(), QStringLiteral("Remigio"));

    // The next "Imprimir" starts at the file printed; "Abrir" moves it to the file opened.
    prompts.openNames.push_back(QString());
    clickMenu(ui.Imprimir1);
    EXPECT_EQ(prompts.openStarts.last(), file);
    EXPECT_EQ(prompts.previews.size(), 1) << "cancelled: no preview";
    prompts.yesNoCancel.push_back(Prompts::Answer::No); // "¿ Desea guardar los cambios efectuados ?"
    prompts.openNames.push_back(foreign("lo_request3_protected.xls"));
    clickMenu(ui.Abrir1);
    prompts.openNames.push_back(QString());
    clickMenu(ui.Imprimir1);
    EXPECT_EQ(prompts.openStarts.last(), foreign("lo_request3_protected.xls"));
}

TEST_F(PrintTest, WhatIsNotARequestIsRefusedAsTheOpenCommandRefusesIt)
{
    QFile text(path(QStringLiteral("nota.xls")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no es un libro\n");
    text.close();
    for (const QString& file : {text.fileName(), foreign("lo_request3_unprotected.xls"),
                                foreign("lo_request3_otherpassword.xls"), foreign("gnumeric_biff5.xls")}) {
        prompts.clear();
        prompts.openNames.push_back(file);
        clickMenu(ui.Imprimir1);
        EXPECT_EQ(prompts.informed, QStringList{kFormato}) << file.toStdString();
        EXPECT_TRUE(prompts.previews.isEmpty()) << file.toStdString();
    }
    // A request written by another program prints.
    prompts.clear();
    prompts.openNames.push_back(foreign("lo_request3_protected.xls"));
    clickMenu(ui.Imprimir1);
    EXPECT_TRUE(prompts.informed.isEmpty());
    EXPECT_EQ(prompts.previews.size(), 1);
    EXPECT_TRUE(prompts.openStarts.first().isEmpty()) << "nothing saved or opened yet";
}

TEST_F(PrintTest, ThePrintDialogsPdfFileIsWrittenWholeAndThePreviewWritesNothing)
{
    workbook::Application app;
    workbook::Worksheet& sheet = app.WorkBooks().Add(1).WorkSheets(1);
    workbook::Plantilla(app);

    const QString pdf = path(QStringLiteral("impreso.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The preview draws on the same printer without writing its file.
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, &preview,
                     [&](QPrinter* device) { printing::printSheet(*device, sheet, prompts); });
    preview.updatePreview();
    EXPECT_EQ(preview.pageCount(), 1);
    EXPECT_FALSE(QFile::exists(pdf));

    printing::printSheet(printer, sheet, prompts);
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF-"));
    EXPECT_TRUE(prompts.errors.isEmpty());
    EXPECT_TRUE(
        QDir(dir.path()).entryList({QStringLiteral("*.tmp*"), QStringLiteral(".*")}, QDir::Files).isEmpty());

    // A folder that does not exist: the clerk is told, nothing is written.
    const QString nowhere = path(QStringLiteral("no-existe/impreso.pdf"));
    printer.setOutputFileName(nowhere);
    printing::printSheet(printer, sheet, prompts);
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors.first().startsWith(QStringLiteral("No se pudo guardar el PDF en ") + nowhere))
        << prompts.errors.first().toStdString();
    EXPECT_FALSE(QFile::exists(nowhere));
}
