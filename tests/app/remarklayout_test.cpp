// Requests of the older remark layout (line n in A(39 + n), over the processor's name and its
// caption from the twelfth line on) opened through the main window, beside those written now.
#include "app/widgets/droplists.h"
#include "windowfixture.h"

#include "support/savedperson.h"
#include "support/workbookfiles.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace
{

const QString kProcessor = QStringLiteral("Luis Ñáñez");

// A saved request of `persons` with folios 1, 2, ... and the remark "nota k" for every person k,
// its remark lines laid out as this program writes them or in the older layout.
void writeRequest(const QString& fileName, int persons, bool olderLayout)
{
    request::Request content;
    content.organisation = QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA");
    content.packageNumber = 7;
    content.requester = QStringLiteral("Marta Solís");
    content.processor = kProcessor;
    QStringList lines;
    for (int k = 1; k <= persons; ++k) {
        // The older layout's lines go in by hand below: its request is written without remarks.
        content.persons.push_back(support::savedPerson(
            QString::number(k), QStringLiteral("Nombre%1").arg(k), QStringLiteral("Pérez"), QString(),
            QStringLiteral("850101%1").arg(10000 + k), QStringLiteral("1AB"), 1,
            olderLayout ? QString() : QStringLiteral("nota %1").arg(k)));
        lines << QStringLiteral("%1- nota %1").arg(k);
    }
    workbook::Application app;
    workbook::Workbook& book = app.WorkBooks().Add(1);
    workbook::Worksheet& sheet = book.WorkSheets(1);
    workbook::Plantilla(app);
    workbook::fillRequest(sheet, content, QStringLiteral("02 / 03 / 2020"));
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
  protected:
    // A button pressed with its Alt letter acts a moment later.
    static bool eventually(const std::function<bool()>& condition)
    {
        return QTest::qWaitFor(condition, 2000);
    }
};

namespace
{

// 150 characters: wider than the form's line, with the folio before it.
const QString kLongRemark =
    QStringLiteral("Trae el original y dos copias; la firma del decano se legaliza antes del viaje previsto, "
                   "para el veinte de marzo en la oficina central del ministerio.");
const QString kTooLongAgregar =
    QStringLiteral("La observación no cabe en su línea del formulario: se imprimirá con letra más pequeña. "
                   "¿Desea agregar la persona con esta observación?");
const QString kTooLongModificar =
    QStringLiteral("La observación no cabe en su línea del formulario: se imprimirá con letra más pequeña. "
                   "¿Desea modificar la persona con esta observación?");

} // namespace

TEST_F(RemarkLayoutTest, ARemarkTooWideForItsPrintedLineIsAskedAboutWithNoAsTheDefault)
{
    ASSERT_EQ(kLongRemark.size(), 150);
    showWindow();
    // "Agregar" (Alt+G) asks; "No" leaves the person in the editors to shorten the remark.
    fillPerson({.folio = "1", .identificador = "X1"});
    ui.Edit1->setFocus();
    QTest::keyClicks(ui.Edit1, kLongRemark);
    prompts.yesNo.push_back(false);
    key(Qt::Key_G, Qt::AltModifier);
    ASSERT_TRUE(eventually([&] { return !prompts.defaultNoQuestions.isEmpty(); }));
    EXPECT_EQ(prompts.defaultNoQuestions, QStringList{kTooLongAgregar});
    EXPECT_EQ(personCount(), 0);
    EXPECT_EQ(ui.Edit1->text(), kLongRemark);
    // "Sí" adds it with its whole remark.
    prompts.yesNo.push_back(true);
    key(Qt::Key_G, Qt::AltModifier);
    ASSERT_TRUE(eventually([&] { return personCount() == 1; }));
    EXPECT_EQ(prompts.defaultNoQuestions.size(), 2);
    EXPECT_EQ(loadedPerson(0).last(), kLongRemark);

    // A remark that fits is not asked about, nor one the person already had.
    fillPerson({.folio = "2", .identificador = "X2", .observaciones = "Trae el original"});
    ui.Edit1->setFocus();
    key(Qt::Key_G, Qt::AltModifier);
    ASSERT_TRUE(eventually([&] { return personCount() == 2; }));
    clickRow(0);
    ui.LabeledEdit3->setFocus();
    ui.LabeledEdit3->clear();
    QTest::keyClicks(ui.LabeledEdit3, QStringLiteral("Gil"));
    key(Qt::Key_M, Qt::AltModifier);
    ASSERT_TRUE(eventually([&] { return cell(2, 0) == QStringLiteral("Gil"); }));
    EXPECT_EQ(prompts.defaultNoQuestions.size(), 2) << "the same remark is not asked about again";

    // "Modificar" (Alt+M) of a person whose remark grows too wide asks; "No" changes nothing.
    clickRow(1);
    ui.Edit1->setFocus();
    QTest::keyClick(ui.Edit1, Qt::Key_End);
    QTest::keyClicks(ui.Edit1, QStringLiteral("; ") + kLongRemark);
    prompts.yesNo.push_back(false);
    key(Qt::Key_M, Qt::AltModifier);
    ASSERT_TRUE(eventually([&] { return prompts.defaultNoQuestions.size() == 3; }));
    EXPECT_EQ(prompts.defaultNoQuestions.last(), kTooLongModificar);
    EXPECT_EQ(loadedPerson(1).last(), QStringLiteral("Trae el original"));
    EXPECT_TRUE(prompts.informed.isEmpty()) << prompts.informed.join('|').toStdString();
}

TEST_F(RemarkLayoutTest, SalvarNamesThePersonsWhoseRemarksFallBelowTheFormsElevenLines)
{
    toolkit::setComboText(ui.ComboBox3, QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA"));
    ui.LabeledEdit6->setText(QStringLiteral("Marta Solís"));
    ui.LabeledEdit7->setText(kProcessor);
    // Fourteen persons, the second without a remark: thirteen remarks.
    for (int k = 1; k <= 14; ++k) {
        addPerson({.folio = QString::number(k),
                   .nombre = QStringLiteral("Nombre%1").arg(QChar(u'A' + k - 1)),
                   .primerApellido = QStringLiteral("Pérez"),
                   .segundoApellido = k == 14 ? QString() : QStringLiteral("Soto"),
                   .identificador = QStringLiteral("X%1").arg(k),
                   .observaciones = k == 2 ? QString() : QStringLiteral("nota %1").arg(k)});
    }
    ASSERT_EQ(personCount(), 14);
    const QString question =
        QStringLiteral("Hay 13 personas con observaciones y el formulario tiene 11 líneas para ellas. En el "
                       "libro, las observaciones de estas personas quedan debajo de las firmas, fuera del "
                       "formulario (al imprimir la solicitud con «Imprimir» se ponen todas dentro):\n"
                       "NombreM Pérez Soto\nNombreN Pérez\n¿Desea guardar la solicitud de todos modos?");
    // "No" returns to the form: nothing saved, nothing asked after it.
    prompts.yesNo.push_back(false);
    ui.Salvar1->trigger();
    EXPECT_EQ(prompts.defaultNoQuestions, QStringList{question});
    EXPECT_TRUE(prompts.proposedNumbers.isEmpty()) << "the package number is not asked for";
    EXPECT_EQ(personCount(), 14);
    // "Sí" saves, the workbook's cells as laid out: the twelfth line and later below the signatures.
    prompts.yesNo.push_back(true);
    prompts.packageAnswers.push_back(0);
    prompts.saveNames.push_back(path(QStringLiteral("trece.xls")));
    ui.Salvar1->trigger();
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("trece.xls")))) << prompts.errors.join('|').toStdString();
    EXPECT_EQ(prompts.defaultNoQuestions.size(), 2);
    const std::unique_ptr<workbook::Workbook> book =
        workbook::readWorkbookFile(path(QStringLiteral("trece.xls")));
    const workbook::Worksheet& saved = book->WorkSheets(1);
    EXPECT_EQ(saved.text(50, 1), QStringLiteral("12- nota 12"));
    EXPECT_EQ(saved.text(51, 1), kProcessor);
    EXPECT_EQ(saved.text(53, 1), QStringLiteral("13- nota 13"));
    EXPECT_EQ(saved.text(54, 1), QStringLiteral("14- nota 14"));

    // Eleven remarks: nothing to ask.
    for (int k = 1; k <= 11; ++k)
        addPerson({.folio = QString::number(k),
                   .identificador = QStringLiteral("Y%1").arg(k),
                   .observaciones = "nota"});
    toolkit::setComboText(ui.ComboBox3, QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA"));
    ui.LabeledEdit6->setText(QStringLiteral("Marta Solís"));
    ui.LabeledEdit7->setText(kProcessor);
    prompts.packageAnswers.push_back(0);
    prompts.saveNames.push_back(path(QStringLiteral("once.xls")));
    ui.Salvar1->trigger();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("once.xls"))));
    EXPECT_EQ(prompts.defaultNoQuestions.size(), 2);
}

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
    prompts.yesNo.push_back(true); // fourteen remarks: saved with three below the signatures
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
