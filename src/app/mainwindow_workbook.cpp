// The main window's workbook commands: saving the request as a protected workbook, opening
// a saved one for correction and printing a saved one.
#include "mainwindow.h"

#include "packagenumberdialog.h"
#include "printcommand.h"
#include "prompts.h"
#include "reference/catalog.h"
#include "reference/wholenumber.h"
#include "request/documentlist.h"
#include "request/entryvalidation.h"
#include "request/requestdraft.h"
#include "toolkit.h"
#include "waitnotice.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestform.h"
#include "workbook/spreadsheet.h"
#include "workbook/xlsformat.h"

#include <QCheckBox>
#include <QPushButton>

namespace
{

const QString kMsgSolicitante = QStringLiteral("Debe poner el nombre del que hace la solicitud");
const QString kMsgTramitador = QStringLiteral("Debe poner el nombre del especialista o tramitador");
const QString kMsgEspere = QStringLiteral("Espere unos segundos");
const QString kMsgFormatoIncorrecto = QStringLiteral("El documento no tiene el formato correcto");
const QString kMsgNoSePudoLeer = QStringLiteral("No se pudo leer el documento %1.\n%2");
const QString kMsgMasDeTreinta =
    QStringLiteral("El documento tiene más de 30 personas: solo se leyeron las 30 primeras, "
                   "las demás no se leyeron.");

// "description|pattern" as Qt's file dialogs take it: "description (pattern)".
QString qtFilter(const QString& filter)
{
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    return filter.left(bar) + QStringLiteral(" (") + filter.mid(bar + 1) + QLatin1Char(')');
}

// Closes the wait notice however the command ends.
struct NoticeCloser {
    QWidget* notice;
    ~NoticeCloser() { notice->hide(); }
};

QString upperAsciiLetters(QString text)
{
    for (QChar& c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return text;
}

// E2 as a truth value: a number is true when not zero; otherwise the words True and False in
// any case; anything else is false.
bool truthValue(const QString& text)
{
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    if (isNumber)
        return number != 0;
    return text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

} // namespace

TForm1::SaveOutcome TForm1::saveRequest()
{
    if (!reference::Verificar(ListaOrgs, ComboBox3->currentText())) {
        state.HayError = true;
        m_prompts.inform(request::kMsgOrganismo);
        return SaveOutcome::CheckFailed;
    }
    // The names as the request keeps them, without blanks at either end.
    LabeledEdit6->setText(request::fieldText(LabeledEdit6->text()));
    LabeledEdit7->setText(request::fieldText(LabeledEdit7->text()));
    if (LabeledEdit6->text().isEmpty()) {
        state.HayError = true;
        m_prompts.inform(kMsgSolicitante);
        return SaveOutcome::CheckFailed;
    }
    if (LabeledEdit7->text().isEmpty()) {
        state.HayError = true;
        m_prompts.inform(kMsgTramitador);
        return SaveOutcome::CheckFailed;
    }
    refreshPackageNumber();
    Form4->SpinEdit1->setValue(OrdenPaquete);
    if (!m_prompts.execPackageNumber(*Form4))
        return SaveOutcome::Cancelled;
    const QString chosen = m_prompts.saveFileName(qtFilter(kSaveDialogFilter));
    if (chosen.isEmpty())
        return SaveOutcome::Cancelled;
    // The dialog has added ".xls" before asking about replacing a file; a name that still lacks it
    // gets it here, so that the file written is always one "Abrir" lists.
    const QString fileName = workbook::xlsFileName(chosen);

    {
        NoticeCloser closer{Form2};
        Form2->showNotice(kMsgEspere);
        OrdenPaquete = Form4->SpinEdit1->value();
        try {
            GuardarDatos(fileName);
        } catch (const workbook::WorkbookError& error) {
            // The file on disk is untouched; the request stays on screen for another try.
            throw std::runtime_error(QStringLiteral("No se pudo guardar la solicitud en %1.\n%2")
                                         .arg(fileName, error.message())
                                         .toStdString());
        }
    }

    toolkit::setComboText(ComboBox3, QString());
    Limpiar();
    state.CantFilas = 0;
    LabeledEdit6->clear();
    LabeledEdit7->clear();
    emptyRequest();
    Agregar1->setEnabled(true);
    OrdenPaquete = Form4->SpinEdit1->value() + 1;
    m_lastFile = fileName;
    notePackageNumber(fileName);
    return SaveOutcome::Saved;
}

void TForm1::Salvar1Click()
{
    saveRequest();
}

void TForm1::GuardarDatos(const QString& fileName)
{
    workbook::RequestContent content;
    content.organisation = ComboBox3->currentText();
    content.studyDocuments = cbtipopaquete->isChecked();
    content.packageNumber = OrdenPaquete;
    content.dateText = workbook::formatSaveDate(m_environment.today());
    content.requester = LabeledEdit6->text();
    content.processor = LabeledEdit7->text();
    if (StringGrid1->rowCount() > 1) {
        for (int k = 1; k <= state.CantFilas && k < StringGrid1->rowCount(); ++k) {
            std::array<QString, 7> row;
            for (int j = 0; j < request::kGridColumns; ++j)
                row[static_cast<std::size_t>(j)] = StringGrid1->cell(j, k);
            content.personRows.push_back(row);
        }
        for (int k = 0; k < state.CantFilas && k < request::kMaxPersons; ++k) {
            const request::TDatos& datos = state.TablaDatos[static_cast<std::size_t>(k)];
            if (!datos.Observaciones.isEmpty())
                content.remarkLines << datos.Numero + QStringLiteral("- ") + datos.Observaciones;
        }
    }
    workbook::saveRequest(content, fileName, workbook::protectionPassword());
}

void TForm1::Abrir1Click()
{
    state.HayError = false;
    if (StringGrid1->rowCount() > 1) {
        if (m_prompts.askYesNo(kMsgGuardarCambios)) {
            // A save the clerk cancels keeps the request on screen: nothing typed is dropped
            // without being saved or refused on purpose.
            if (saveRequest() != SaveOutcome::Saved)
                return;
        }
        if (state.HayError)
            return;
        Limpiar();
        emptyRequest();
        Agregar1->setEnabled(true);
    }
    const QString fileName = m_prompts.openFileName(qtFilter(kOpenDialogFilter));
    if (fileName.isEmpty())
        return;
    state.HayError = false;

    workbook::Application app;
    NoticeCloser closer{Form2};
    Form2->showNotice(kMsgEspere);
    workbook::Worksheet* sheet = nullptr;
    try {
        app.WorkBooks().Open(fileName);
        sheet = &app.WorkBooks()(1).WorkSheets(1);
    } catch (const workbook::FileAccessError& error) {
        // The system cannot read the file at all (permissions, a disk error, a folder): that is
        // no judgement of its content, so the reason is shown, not the format message.
        m_prompts.showError(kMsgNoSePudoLeer.arg(fileName, error.message()));
        return;
    } catch (const workbook::WorkbookError&) {
        // Not a workbook this program can read (another format, damaged, or locked with a
        // password to open): not a request.
        m_prompts.inform(kMsgFormatoIncorrecto);
        return;
    }
    if (!sheet->ProtectContents()) {
        m_prompts.inform(kMsgFormatoIncorrecto);
        return;
    }
    try {
        sheet->Unprotect(workbook::protectionPassword());
    } catch (const workbook::WorkbookError&) {
        state.HayError = true;
        m_prompts.inform(kMsgFormatoIncorrecto);
        return;
    }
    sheet->Protect(workbook::protectionPassword());
    m_lastFile = fileName;
    const bool remarkOverProcessor = ObtenerDatosExcel(*sheet);
    LabeledEdit6->setText(sheet->text(50, 6));
    // A file of the older layout holds a remark line where the processor's name goes: the name is
    // left for the clerk to type, and the save asks for it.
    LabeledEdit7->setText(remarkOverProcessor ? QString() : sheet->text(51, 1));
    // Nothing is saved: the file on disk stays as it was.
    app.DisplayAlerts = false;
    app.Quit();
    app.DisplayAlerts = true;
}

void TForm1::Imprimir1Click()
{
    const QString printed = printing::printRequest(m_prompts, qtFilter(kOpenDialogFilter), m_lastFile);
    if (!printed.isEmpty())
        m_lastFile = printed;
}

bool TForm1::ObtenerDatosExcel(const workbook::Worksheet& sheet)
{
    int r = 7;
    workbook::RemarkLines remarks(sheet);
    toolkit::setComboText(ComboBox3, upperAsciiLetters(sheet.text(2, 3)));
    cbtipopaquete->setChecked(truthValue(sheet.text(2, 5)));
    LLenarComboDocumentos();
    while (!sheet.text(r, 2).isEmpty()) {
        if (StringGrid1->rowCount() > request::kMaxPersons) {
            m_prompts.inform(kMsgMasDeTreinta);
            break;
        }
        request::TDatos datos;
        datos.Numero = sheet.text(r, 1);
        datos.Nombre = sheet.text(r, 2);
        datos.PrimerApellido = sheet.text(r, 3);
        datos.SegundoApellido = sheet.text(r, 4);
        datos.Identificador = sheet.text(r, 5);
        datos.TipoIdentif = request::ObtenerTipoIdentif(datos.Identificador);
        datos.Documentos = request::splitSummary(sheet.text(r, 6));
        const QString count = sheet.text(r, 7);
        datos.CantDoc = reference::toInt32(count).value_or(0);
        datos.Comparece = false;

        datos.Observaciones = remarks.takeFor(datos.Numero).value_or(QString());
        if (Pertenece(datos, false) == -1)
            appendRecord(datos);
        ++r;
        if (r > 65536)
            break;
    }
    return remarks.processorCellTaken();
}
