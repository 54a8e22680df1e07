// The document catalog at start (a file that cannot be read, a code on several lines) and what
// the request does with a person's documents when a code stands on more than one line.
#include "app/widgets/droplists.h"
#include "windowfixture.h"

#include "request/requestdraft.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStringEncoder>
#include <QTest>

namespace
{

const QString kNacimiento = QStringLiteral("AB:Acta de nacimiento1");
const QString kMatrimonio = QStringLiteral("CD:Certificado de matrimonio1");
const QString kEstudios = QStringLiteral("AB:Acta de estudios2");
const QString kTitulo = QStringLiteral("TU:Título universitario2");

// AB stands for a general and a study document, and once more further down among the general
// ones.
QByteArray doubledCodeCatalog()
{
    QStringEncoder toAnsi("windows-1252");
    return toAnsi(QStringLiteral("AB:Acta de nacimiento1\r\n"
                                 "CD:Certificado de matrimonio1\r\n"
                                 "AB:Acta de estudios2\r\n"
                                 "TU:Título universitario2\r\n"
                                 "AB:Otra acta1\r\n"));
}

QStringList comboItems(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

class CatalogCodesTest : public WindowFixture
{
  protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        writeCatalogs(doubledCodeCatalog(), defaultOrgs());
        prompts.clear();
        createWindow();
        startErrors = prompts.errors;
        prompts.clear();
    }
    void chooseOrganisationAndNames()
    {
        toolkit::setComboText(ui.ComboBox3, QStringLiteral("ARCHIVO CENTRAL"));
        ui.LabeledEdit6->setText(QStringLiteral("Marta Solís"));
        ui.LabeledEdit7->setText(QStringLiteral("Luis Ñáñez"));
    }
    void save(const QString& fileName)
    {
        prompts.packageAnswers.push_back(0);
        prompts.saveNames.push_back(fileName);
        ui.Salvar1->trigger();
    }
    request::RequestDraft draft() const
    {
        QFile file(path(QStringLiteral("FileInitostrevia.borrador")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QString error;
        const std::optional<request::RequestDraft> parsed = request::parseDraft(file.readAll(), &error);
        EXPECT_TRUE(parsed.has_value()) << error.toStdString();
        return parsed.value_or(request::RequestDraft());
    }
    QStringList startErrors; // what the start showed
};

TEST_F(CatalogCodesTest, ACodeOnSeveralLinesIsNamedOnceAtStartAndItsFirstLinesAreOffered)
{
    EXPECT_EQ(startErrors,
              QStringList{QStringLiteral(
                  "El código AB está en más de una línea de TiposDocs.txt: las líneas 1, 3 y 5.\n"
                  "Se usa la primera línea de cada categoría. Corrija el archivo para que cada código "
                  "esté en una sola línea.")});
    EXPECT_TRUE(prompts.informed.isEmpty());
    EXPECT_EQ(comboItems(ui.ComboBox1), (QStringList{kNacimiento, kMatrimonio, "Sin Documentos"}));
    ui.cbtipopaquete->setChecked(true);
    EXPECT_EQ(comboItems(ui.ComboBox1), (QStringList{kEstudios, "Sin Documentos", kTitulo}));
}

// Saved, opened again, its row chosen (its folio ticks "Comparece"), its second surname changed and
// "Modificar" pressed with the documents untouched: the documents and their count stay as they were, on
// screen, in the draft and in the workbook saved again, in either category.
TEST_F(CatalogCodesTest, AnOpenedPersonModifiedWithItsDocumentsUntouchedKeepsThem)
{
    struct Case {
        const char* name;
        bool study;
        QString first;
        QString second;
        QString secondCode;
    };
    const Case cases[] = {
        {"general documents", false, kNacimiento, kMatrimonio, "CD"},
        {"study documents", true, kEstudios, kTitulo, "TU"},
    };
    int saves = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.cbtipopaquete->setChecked(c.study);
        chooseOrganisationAndNames();
        addPerson({.folio = "1", .identificador = "P1", .documents = {{c.first, 2}, {c.second, 1}}});
        addPerson({.folio = "2", .identificador = "P2", .documents = {{c.second, 4}}});
        ASSERT_EQ(personCount(), 2) << prompts.informed.join('|').toStdString();
        const QString summary = "2AB,1" + c.secondCode;
        const QString first = path(QStringLiteral("primera%1.xls").arg(++saves));
        save(first);
        ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();

        prompts.openNames.push_back(first);
        ui.Abrir1->trigger();
        ASSERT_EQ(personCount(), 2);
        clickRow(0);
        EXPECT_EQ(listItems(), (QStringList{"2 " + c.first, "1 " + c.second}));
        EXPECT_EQ(ui.ComboBox1->currentText(), c.second);
        ASSERT_TRUE(ui.CheckBox1->isChecked());
        // A change elsewhere in the person, so that the request is no longer the file's and the
        // draft keeps it.
        ui.LabeledEdit4->setText(QStringLiteral("Ruiz"));
        QTest::mouseClick(ui.Modificar1, Qt::LeftButton);
        EXPECT_TRUE(prompts.informed.isEmpty()) << prompts.informed.join('|').toStdString();
        EXPECT_EQ(cell(5, 0), summary);
        EXPECT_EQ(cell(6, 0), "3");
        clickRow(0);
        EXPECT_EQ(listItems(), (QStringList{"2 " + c.first, "1 " + c.second})) << "the documents as stored";

        const request::RequestDraft kept = draft();
        ASSERT_EQ(kept.request.persons.size(), 2u);
        EXPECT_EQ(kept.request.persons[0].Documentos, summary.split(','));
        EXPECT_EQ(kept.request.persons[0].CantDoc, 3);

        const QString second = path(QStringLiteral("segunda%1.xls").arg(saves));
        save(second);
        ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
        const workbook::RequestReading reading =
            workbook::readRequest(second, workbook::protectionPassword());
        ASSERT_FALSE(reading.refusal.has_value());
        ASSERT_EQ(reading.request.persons.size(), 2u);
        EXPECT_EQ(request::documentSummary(reading.request.persons[0].Documentos), summary);
        EXPECT_EQ(reading.request.persons[0].CantDoc, 3);
        EXPECT_EQ(request::documentSummary(reading.request.persons[1].Documentos), "4" + c.secondCode);
        EXPECT_EQ(reading.request.studyDocuments, c.study);
    }
}

// The draft left by a run that ended without saving gives the person back with the same
// documents, found in the request's category.
TEST_F(CatalogCodesTest, ARecoveredPersonShowsEachDocumentOnce)
{
    ui.cbtipopaquete->setChecked(true);
    addPerson({.folio = "1", .identificador = "P1", .documents = {{kTitulo, 1}, {kEstudios, 2}}});
    QFile file(path(QStringLiteral("FileInitostrevia.borrador")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();

    prompts.yesNo.push_back(true);
    startOverDraft(bytes);
    ASSERT_EQ(personCount(), 1) << prompts.informed.join('|').toStdString();
    clickRow(0);
    EXPECT_EQ(listItems(), (QStringList{"1 " + kTitulo, "2 " + kEstudios}));
    QTest::mouseClick(ui.Modificar1, Qt::LeftButton);
    EXPECT_EQ(cell(5, 0), "1TU,2AB");
    EXPECT_EQ(cell(6, 0), "3");
}

using CatalogStartTest = WindowFixture;

// A catalog that cannot be read is reported at start, by name and reason, and leaves only its
// own list empty; the window goes on.
TEST_F(CatalogStartTest, CatalogsThatCannotBeReadAtStartAreReportedEachWithItsReason)
{
    enum class Fault { Missing, Folder, ReadError, TooLarge };
    struct Case {
        const char* file;
        Fault fault;
        const char* reason;
    };
    const Case cases[] = {
        {"TiposDocs.txt", Fault::Missing, "El archivo o la carpeta no existe."},
        {"TiposDocs.txt", Fault::Folder, "Es una carpeta, no un archivo."},
        {"TiposDocs.txt", Fault::ReadError, "Error de lectura o escritura en el dispositivo."},
        {"TiposDocs.txt", Fault::TooLarge, "El archivo es demasiado grande."},
        {"TiposOrgs.txt", Fault::Missing, "El archivo o la carpeta no existe."},
        {"TiposOrgs.txt", Fault::Folder, "Es una carpeta, no un archivo."},
        {"TiposOrgs.txt", Fault::ReadError, "Error de lectura o escritura en el dispositivo."},
        {"TiposOrgs.txt", Fault::TooLarge, "El archivo es demasiado grande."},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.file);
        SCOPED_TRACE(name.toStdString() + " " + c.reason);
        window.reset();
        writeCatalogs(defaultDocs(), defaultOrgs());
        ASSERT_TRUE(QFile::remove(path(name)));
        switch (c.fault) {
        case Fault::Missing:
            break;
        case Fault::Folder:
            ASSERT_TRUE(QDir(dir.path()).mkdir(name));
            break;
        case Fault::ReadError:
            // Opens as any file does; reading its first bytes fails with an input/output error.
            ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path(name)));
            break;
        case Fault::TooLarge: {
            QFile big(path(name));
            ASSERT_TRUE(big.open(QIODevice::WriteOnly));
            ASSERT_TRUE(big.resize(8 * 1024 * 1024));
            break;
        }
        }
        prompts.clear();
        createWindow();
        EXPECT_EQ(prompts.errors, QStringList{"No se puede abrir el archivo " + name + "\n" + c.reason});
        const bool docsFailed = name == QStringLiteral("TiposDocs.txt");
        EXPECT_EQ(ui.ComboBox3->count(), docsFailed ? 3 : 0);
        EXPECT_EQ(comboItems(ui.ComboBox1).size(), docsFailed ? 1 : 4)
            << "\"Sin Documentos\" is always there";
        EXPECT_EQ(ui.ComboBox2->count(), 4);
        EXPECT_TRUE(QFile::exists(path("FileInitostrevia.ini"))) << "start-up goes on";

        window.reset();
        QFile::remove(path(name));
        QDir(dir.path()).rmdir(name);
    }
}
