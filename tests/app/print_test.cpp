// "Imprimir": a saved request chosen, checked and shown in the print preview, through the main
// window; the print dialog's PDF file written whole.
#include "app/widgets/droplists.h"
#include "clerksteps.h"
#include "windowfixture.h"

#include "app/dialogs/printcommand.h"
#include "support/workbookfiles.h"
#include "workbook/protectionpassword.h"
#include "workbook/render/requestpage.h"
#include "workbook/render/sheetpainter.h"
#include "workbook/requestform.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTest>

using clerksteps::foreign;
using clerksteps::kFormato;

namespace
{

// The words of a PDF page as pdftotext reads them. pdftotext is a test dependency (scripts/deps.sh
// installs poppler-utils): without it the test fails instead of passing unchecked.
QString pdfText(const QByteArray& pdf)
{
    // Checked before the run because a missing program would leave an empty string, and an
    // expectation that a word is absent, such as "Clotilde" in the preview test, would then pass
    // without having read anything.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        // Records the failure without leaving the function: googletest's ASSERT macros return
        // nothing, so they cannot be used in a function that returns a value.
        ADD_FAILURE() << "pdftotext is missing: scripts/deps.sh test installs poppler-utils";
        return QString();
    }
    QProcess process;
    // The two "-" make pdftotext read the PDF from its standard input and write the text to its
    // standard output; "-raw" keeps the words in the order the page draws them.
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-raw"), QStringLiteral("-"), QStringLiteral("-")});
    process.write(pdf);
    // Closing the channel tells pdftotext that its input is complete; left open, it would keep
    // waiting and the wait below would run its full 30 seconds.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    // simplified() turns line breaks and runs of spaces into one space, so a phrase that pdftotext
    // splits over two lines is still found by contains().
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

// A word of a PDF page and its box, in points from the page's top left (pdftotext -bbox).
struct PdfWord {
    QString text;
    QRectF box;
};

// Gives the words in the order pdftotext lists them. An output with no match gives an empty list,
// without a failure of its own, so the caller has to check for that before it looks for words.
QList<PdfWord> pdfWords(const QByteArray& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), QStringLiteral("-"), QStringLiteral("-")});
    process.write(pdf);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    // Captures 1 to 4 are the left, top, right and bottom edges and capture 5 the word. The word
    // is matched lazily, so it ends at its own closing tag and does not run on into the next word.
    static const QRegularExpression word(QString::fromLatin1(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">(.*?)</word>"));
    QList<PdfWord> words;
    for (const QRegularExpressionMatch& match : word.globalMatch(html)) {
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        QString text = match.captured(5);
        // The output is HTML, where an ampersand is written as an entity; the words are compared
        // with plain text.
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.push_back({text, QRectF(topLeft, bottomRight)});
    }
    return words;
}

// The box around every dark pixel of the page, in points: the page drawn at 72 dots per inch by
// pdftoppm (poppler-utils, a test dependency).
QRectF inkBox(const QByteArray& pdf, const QString& folder)
{
    // The PDF goes through a file in `folder`, and pdftoppm puts its picture beside it; a second
    // call with the same folder writes over both names.
    QFile file(folder + QStringLiteral("/page.pdf"));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    file.close();
    // At 72 dots per inch one pixel is one point, so pixel positions need no conversion to compare
    // with formFrame(). "-gray" makes the picture a .pgm and "-singlefile" keeps a page number out
    // of its name, which is why it can be read back as page.pgm.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"),
                       QStringLiteral("-singlefile"), file.fileName(), folder + QStringLiteral("/page")});
    const QImage image(folder + QStringLiteral("/page.pgm"));
    if (image.isNull()) {
        ADD_FAILURE() << "pdftoppm drew no page: scripts/deps.sh test installs poppler-utils";
        return {};
    }
    // The limits start inside out, so the first dark pixel sets all four. On a page with no dark
    // pixel they stay so, and the box returned has a negative width and height that match no
    // frame.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Darker than mid grey counts as ink; the paler pixels of a smoothed edge do not,
            // which can move a side by about a pixel. The right and bottom limits take one more
            // than the pixel's index, since a pixel at x = 10 covers 10 to 11.
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// The form's frame on the Letter page that "Imprimir" prints of `fileName`, in points.
QRectF formFrame(const QString& fileName)
{
    // The workbook is read back from disk, so the frame is that of what was saved. It is
    // calculated from the sheet's measures, not taken from the PDF, which leaves inkBox() as a
    // separate figure to compare it with.
    const std::unique_ptr<workbook::Workbook> book = workbook::readWorkbookFile(fileName);
    const workbook::Worksheet page = workbook::render::requestPageSheet(book->WorkSheets(1));
    const workbook::render::SheetGeometry geometry =
        workbook::render::measureSheet(page, workbook::render::digitWidth(page.standardFont()));
    // 612 by 792 points is Letter: 8.5 by 11 inches at 72 points per inch.
    const workbook::render::PagePlacement placement =
        workbook::render::placeOnPage({geometry.width(), geometry.height()}, {612, 792});
    // The origin is used as it comes, already in points of the page; the sheet's size still has to
    // be scaled. A sheet 700 wide placed at a scale of 0.8 would give a frame 560 points wide.
    return QRectF(placement.origin, QSizeF(geometry.width(), geometry.height()) * placement.scale);
}

// 150 characters, wider than the form's line.
QString longRemark()
{
    // The remarks test asserts this length, and splits the text at its spaces to look for each
    // word on the page: a new wording has to keep to 150 characters.
    return QStringLiteral(
        "Trae el original y dos copias; la firma del decano se legaliza antes del viaje previsto, "
        "para el veinte de marzo en la oficina central del ministerio.");
}

} // namespace

// Runs the commands by mouse clicks on the menu bar. The answers to the dialogs a command opens
// are queued in `prompts` before the click, because the command asks for them while the click is
// being handled.
class PrintTest : public WindowFixture
{
  protected:
    // A click on the menu bar's item, as the clerk chooses it (the bar lays out its items once
    // the window is shown).
    void clickMenu(QAction* action)
    {
        // Looked at on every click, not once per test, because a test may call createWindow() and
        // go on with a new window that is not shown yet.
        if (!window->isVisible()) {
            window->show();
            // A failed ASSERT in a helper ends the helper and not the test, so a click that never
            // took place shows up in what the test checks next.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
        QMenuBar* bar = window->menuBar();
        const QRect place = bar->actionGeometry(action);
        ASSERT_FALSE(place.isEmpty()) << action->text().toStdString();
        QTest::mouseClick(bar, Qt::LeftButton, {}, place.center());
    }
    // Returns the path whether or not the save succeeded, so callers assert that the file exists.
    // The name is fixed: a second call in one test would save to the same path.
    QString saveOnePerson(const QString& name)
    {
        toolkit::setComboText(ui.ComboBox3, QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA"));
        ui.LabeledEdit6->setText(QStringLiteral("Marta Solís"));
        ui.LabeledEdit7->setText(QStringLiteral("Luis Ñáñez"));
        addPerson(
            {.folio = "1", .nombre = name, .identificador = "85010112345", .tipo = "Carné de identidad"});
        const QString file = path(QStringLiteral("solicitud.xls"));
        // 0 accepts the package number proposed.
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
    // Left in the editors and not added, unlike Clotilde: both a row of the grid and half-typed
    // fields have to outlive the printing. `rows` below counts Clotilde alone.
    fillPerson({.folio = "8", .nombre = "Remigio"});
    const int rows = personCount();
    // Drops what the save left in `prompts`, so that the checks below see only what "Imprimir"
    // says and asks.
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
    // cell() takes the column first and then the row, both from 0: column 1 is the name.
    EXPECT_EQ(cell(1, rows - 1), QStringLiteral("Clotilde"));
    EXPECT_EQ(ui.LabeledEdit2->text(), QStringLiteral("Remigio"));

    // The next "Imprimir" starts at the file printed; "Abrir" moves it to the file opened.
    prompts.openNames.push_back(QString());
    // The empty name queued stands for a file dialog the clerk cancels; the command still notes
    // where that dialog started.
    clickMenu(ui.Imprimir1);
    EXPECT_EQ(prompts.openStarts.last(), file);
    EXPECT_EQ(prompts.previews.size(), 1) << "cancelled: no preview";
    prompts.yesNoCancel.push_back(Prompts::Answer::No); // "¿Desea guardar los cambios efectuados?"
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
    // Plain text under an .xls name: the file has to be refused for its content, as its extension
    // is the one the dialog offers.
    text.write("no es un libro\n");
    text.close();
    for (const QString& file : {text.fileName(), foreign("lo_request3_unprotected.xls"),
                                foreign("lo_request3_otherpassword.xls"), foreign("gnumeric_biff5.xls")}) {
        // Cleared for each file, because the whole list of messages is compared: one refusal must
        // give exactly one message, the same for all four files.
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
    // `sheet` refers to a sheet held through `app`, and the preview's slot below captures it by
    // reference. Declared first, `app` is destroyed last and outlives both.
    workbook::Application app;
    workbook::Worksheet& sheet = app.WorkBooks().Add(1).WorkSheets(1);
    workbook::Plantilla(app);

    const QString pdf = path(QStringLiteral("impreso.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The preview draws on the same printer without writing its file.
    QPrintPreviewWidget preview(&printer);
    // Connected before updatePreview(), which emits paintRequested to have the pages drawn; with
    // no slot there would be nothing to preview.
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, &preview,
                     [&](QPrinter* device) { printing::printSheet(*device, sheet, prompts); });
    preview.updatePreview();
    EXPECT_EQ(preview.pageCount(), 1);
    EXPECT_FALSE(QFile::exists(pdf));

    // The same function on the same printer, now called outside the preview: this time the file
    // has to appear.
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
    // The list was checked to be empty after the good print, so this one error comes from the
    // missing folder.
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors.first().startsWith(QStringLiteral("No se pudo guardar el PDF en ") + nowhere))
        << prompts.errors.first().toStdString();
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST_F(PrintTest, LongAndManyRemarksArePrintedWholeInsideTheForm)
{
    struct Case {
        const char* what;
        QStringList remarks; // one person per remark
    };
    QStringList thirteen;
    for (int k = 1; k <= 13; ++k)
        thirteen << QStringLiteral("nota%1 entregada").arg(k);
    const Case cases[] = {
        {"a remark of 150 characters", {longRemark()}},
        {"thirteen remarks", thirteen},
        {"thirteen remarks, the last of 150 characters", thirteen.mid(0, 12) << longRemark()},
    };
    // Shown here and not left to clickMenu(), because the keys and clicks that add the persons
    // come before the first menu click.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_EQ(longRemark().size(), 150);
    // Guards the test's own data: a remark that fitted on its line would leave the smaller
    // printing untried. The number in front counts, being part of the printed line.
    ASSERT_FALSE(workbook::render::remarkLineFits(QStringLiteral("1- ") + longRemark()));
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        prompts.defaultNoQuestions.clear();
        toolkit::setComboText(ui.ComboBox3, QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA"));
        ui.LabeledEdit6->setText(QStringLiteral("Marta Solís"));
        ui.LabeledEdit7->setText(QStringLiteral("Luis Ñáñez"));
        QStringList lines;
        // Questions expected in this case: one for a long remark and one for more than 11 remarks.
        // The three cases come to 1, 1 and 2.
        int asked = 0;
        for (int k = 1; k <= c.remarks.size(); ++k) {
            // For k = 13 this is folio 13, PersonaM and X000013. Folios and identifiers must
            // differ from person to person, as a repeated one can raise a question of its own and
            // upset the count in `asked`.
            fillPerson({.folio = QString::number(k),
                        .nombre = QStringLiteral("Persona%1").arg(QChar(u'A' + k - 1)),
                        .identificador = QStringLiteral("X%1").arg(k, 6, 10, QLatin1Char('0'))});
            QTest::keyClicks(ui.Edit1, c.remarks[k - 1]);
            const QString line = QString::number(k) + QStringLiteral("- ") + c.remarks[k - 1];
            if (c.remarks[k - 1] == longRemark()) {
                prompts.yesNo.push_back(true); // printed smaller: added all the same
                ++asked;
            }
            QTest::mouseClick(ui.Agregar1, Qt::LeftButton);
            lines << line;
        }
        // A person refused by "Agregar" shows up here, with the message given, before anything is
        // saved.
        ASSERT_EQ(personCount(), c.remarks.size()) << prompts.informed.join('|').toStdString();
        if (c.remarks.size() > 11) {
            prompts.yesNo.push_back(true); // remarks below the signatures in the workbook: saved all the same
            ++asked;
        }
        const QString saved = path(QStringLiteral("solicitud%1.xls").arg(++file));
        prompts.packageAnswers.push_back(0);
        prompts.saveNames.push_back(saved);
        clickMenu(ui.Salvar1);
        ASSERT_TRUE(QFile::exists(saved)) << prompts.errors.join('|').toStdString();
        // Equality works both ways: a question that was not expected fails as much as one that
        // never came.
        EXPECT_EQ(prompts.defaultNoQuestions.size(), asked);

        prompts.openNames.push_back(saved);
        clickMenu(ui.Imprimir1);
        ASSERT_FALSE(prompts.previews.isEmpty());
        const QByteArray pdf = prompts.previews.last();
        const QList<PdfWord> words = pdfWords(pdf);
        ASSERT_FALSE(words.isEmpty()) << "pdftotext -bbox read nothing (poppler-utils installed?)";
        // Nothing is drawn outside the frame of the form.
        const QRectF frame = formFrame(saved);
        const QRectF ink = inkBox(pdf, dir.path());
        // Each side must agree in both directions: ink beyond the frame fails, and so does a frame
        // that is not drawn out to its edge. The 2 points allow for whole pixels and the thickness
        // of the border.
        EXPECT_NEAR(ink.left(), frame.left(), 2);
        EXPECT_NEAR(ink.top(), frame.top(), 2);
        EXPECT_NEAR(ink.right(), frame.right(), 2);
        EXPECT_NEAR(ink.bottom(), frame.bottom(), 2);
        // Every word of every remark line is on the page, inside the frame, between the caption
        // "Observaciones:" and the names with their captions.
        double remarksTop = 0;
        // Positions grow downwards, so the smallest top is the highest "Marta" on the page; the
        // frame's bottom is the starting limit.
        double namesTop = frame.bottom();
        for (const PdfWord& word : words) {
            if (word.text == QStringLiteral("Observaciones:"))
                remarksTop = word.box.bottom();
            if (word.text == QStringLiteral("Marta"))
                namesTop = std::min(namesTop, word.box.top());
        }
        // A copy from which each matched word is removed. "entregada" stands in all thirteen short
        // remarks, and without the removal one printed copy would satisfy them all.
        QList<PdfWord> unused = words;
        for (const QString& line : lines) {
            // "1- nota1 entregada" is looked for as "1-", "nota1" and "entregada". Going word by
            // word lets a remark continue on another line of the page.
            for (const QString& expected : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                // Words above the caption are passed over, so one in the heading or among the
                // persons cannot stand in for a word missing from the remarks.
                const auto found = std::find_if(unused.begin(), unused.end(), [&](const PdfWord& word) {
                    return word.text == expected && word.box.top() > remarksTop;
                });
                // Has to stop the test here: the lines below read the word through `found`, which
                // points at nothing when the search fails.
                ASSERT_NE(found, unused.end())
                    << "\"" << expected.toStdString() << "\" of " << line.toStdString();
                EXPECT_TRUE(frame.contains(found->box)) << expected.toStdString();
                EXPECT_LT(found->box.bottom(), namesTop + 1) << expected.toStdString() << " below the names";
                unused.erase(found);
            }
        }
    }
}

TEST_F(PrintTest, TheOrganisationIsWrittenAsItReadsPrintedWholeAndChosenAgainWhenOpened)
{
    // A catalog line in mixed case is chosen whatever the case the workbook holds it in.
    QStringEncoder toAnsi("windows-1252");
    // The line is added as windows-1252 bytes, one for each accented letter, while the literal in
    // this source is Unicode; it ends in a carriage return and line feed.
    writeCatalogs(defaultDocs(),
                  defaultOrgs() + QByteArray(toAnsi(QStringLiteral("Consejería de Educación\r\n"))));
    // Made again once the catalogs are written, so that its list of organisations includes the
    // line just added.
    createWindow();
    const QString file = saveOnePerson(QStringLiteral("Eustaquio"));
    ASSERT_TRUE(QFile::exists(file)) << prompts.errors.join('|').toStdString();
    // Row 2, column 3 is cell C2. The capitals chosen in the list are saved with only the first
    // letter large, and the accented Ó is lowered too.
    EXPECT_EQ(workbook::readWorkbookFile(file)->WorkSheets(1).text(2, 3),
              QStringLiteral("Dirección provincial de cultura"));
    prompts.openNames.push_back(file);
    clickMenu(ui.Imprimir1);
    ASSERT_EQ(prompts.previews.size(), 1);
    const QString text = pdfText(prompts.previews.first());
    EXPECT_TRUE(text.contains(QStringLiteral("Organismo o Institución: Dirección provincial de cultura")))
        << text.toStdString();

    struct Case {
        const char* what;
        QString c2;     // what the workbook holds in C2
        QString chosen; // the catalog line "Abrir" chooses
    };
    // Each case chooses another line than the one before it.
    const Case cases[] = {
        {"written now", QStringLiteral("Dirección provincial de cultura"),
         QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA")},
        {"in capitals", QStringLiteral("EMPRESA DE SERVICIOS TÉCNICOS"),
         QStringLiteral("EMPRESA DE SERVICIOS TÉCNICOS")},
        {"written when only A to Z were lowered", QStringLiteral("DirecciÓn provincial de cultura"),
         QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA")},
        {"a catalog line in mixed case", QStringLiteral("ConsejerÍa de educaciÓn"),
         QStringLiteral("Consejería de Educación")},
        {"no catalog line", QStringLiteral("Dirección de otra provincia"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the request first saved, not from the previous variant, so
        // that C2 is the one cell that differs.
        const std::unique_ptr<workbook::Workbook> book = workbook::readWorkbookFile(file);
        book->WorkSheets(1).Cells(2, 3).setValue(c.c2);
        const QString variant = path(QStringLiteral("variante.xls"));
        workbook::saveWorkbook(*book, variant);
        prompts.clear();
        prompts.openNames.push_back(variant);
        clickMenu(ui.Abrir1);
        // Holds for the last case too: an organisation missing from the catalog does not stop the
        // request from being opened.
        ASSERT_TRUE(prompts.informed.isEmpty()) << prompts.informed.join('|').toStdString();
        // Case is ignored for accented letters as well: "DirecciÓn provincial de cultura" chooses
        // the line in capitals, and "ConsejerÍa de educaciÓn" the one in mixed case, shown as the
        // catalog writes it.
        EXPECT_EQ(ui.ComboBox3->currentText(), c.chosen);
        // The index has to agree with the text: a line is selected in the first four cases and
        // none, -1, in the last.
        EXPECT_EQ(ui.ComboBox3->currentIndex() >= 0, !c.chosen.isEmpty());
        EXPECT_EQ(cell(1, 0), QStringLiteral("Eustaquio"));
    }
}
