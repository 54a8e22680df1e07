// The main window and lists of persons: "Importar personas…" in the menu bar, "Pegar personas"
// (Ctrl+V) on the grid, the preview of the rows, and the correct rows added as one change.
#include "app/mainwindow/mainwindow.h"

#include "app/dialogs/prompts.h"
#include "app/importwindows/importpreview.h"
#include "app/registerwindows/registertable.h"
#include "app/widgets/filteredlineedit.h"
#include "app/widgets/spinedit.h"
#include "app/widgets/stringgrid.h"
#include "desk/registerkeeper.h"
#include "desk/requestfiles.h"
#include "import/delimitedtext.h"
#include "import/listfile.h"
#include "import/personimport.h"
#include "register/registerrows.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

void TForm1::ImportarPersonas1Click()
{
    const QString file = m_prompts.listFileName(m_lastListFile);
    if (file.isEmpty())
        return;
    m_lastListFile = file;
    previewList(import::readListFile(file), file);
}

void TForm1::PegarPersonas1Click()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    previewList(import::readPastedText(clipboard ? clipboard->text() : QString()), QString());
}

void TForm1::previewList(import::ListReading reading, const QString& source)
{
    // A list that cannot be read changes nothing: the clerk is told why.
    if (!reading.ok()) {
        m_prompts.showError(reading.message());
        return;
    }
    ImportPreview::Hooks hooks;
    hooks.context = [this] {
        import::ImportContext context;
        context.rules = m_catalogs.rules(cbtipopaquete->isChecked());
        context.onScreen = Solicitud->TablaDatos();
        return context;
    };
    hooks.remark = [this](const request::TDatos& datos) {
        const std::optional<registry::EarlierSending> sent =
            m_keeper->earlierSending(datos, QString(), m_files->openedFile());
        return sent ? registry::earlierSendingRemark(*sent) : QString();
    };
    hooks.add = [this](const import::ImportPlan& plan) { addImportedRows(plan); };
    auto* preview = new ImportPreview(std::move(reading), source, m_prompts, std::move(hooks), this);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    registerview::keepAcrossRuns(preview, settingsPath());
    // The request stays as it is while the rows are looked at: the main window waits.
    preview->setWindowModality(Qt::WindowModal);
    preview->show();
    preview->raise();
    preview->activateWindow();
}

void TForm1::addImportedRows(const import::ImportPlan& plan)
{
    desk::RequestEntry::Imported imported;
    guarded([&] {
        // The persons go in as one change of the request: one grid update, one draft. The editors
        // keep whatever the clerk was typing.
        imported = m_entry->addImported(plan);
        Agregar1->setEnabled(!Solicitud->full());
    });
    keepDraft();
    m_prompts.inform(imported.message());
    StringGrid1->setFocus();
}
