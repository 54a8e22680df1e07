// The draft of the request on screen: written after every change the clerk makes to the request,
// removed when the request is saved or emptied, and offered back at the next start after a crash.
#include "mainwindow.h"

#include "prompts.h"
#include "toolkit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

const QString TForm1::kDraftFileName = QStringLiteral("FileInitostrevia.borrador");

namespace
{

// How long the clerk may pause while typing a name before the draft is written.
constexpr int kNamePauseMs = 1500;

} // namespace

QString TForm1::draftPath() const
{
    return m_settingsDir + kDraftFileName;
}

void TForm1::setUpDraft()
{
    if (m_settingsDir.isEmpty())
        return;
    m_draftStore = std::make_unique<request::DraftStore>(draftPath());
    if (m_draftStore->acquire())
        m_draftPending = QFileInfo::exists(draftPath());

    m_draftTimer = new QTimer(this);
    m_draftTimer->setSingleShot(true);
    m_draftTimer->setInterval(kNamePauseMs);
    connect(m_draftTimer, &QTimer::timeout, this, [this] { keepDraft(); });
    for (QLineEdit* name : {static_cast<QLineEdit*>(LabeledEdit6), static_cast<QLineEdit*>(LabeledEdit7)}) {
        connect(name, &QLineEdit::textEdited, m_draftTimer, qOverload<>(&QTimer::start));
        connect(name, &QLineEdit::editingFinished, this, [this] { keepDraft(); });
    }
}

void TForm1::informOnce(bool* shown, const QString& text)
{
    if (*shown)
        return;
    *shown = true;
    m_prompts.inform(text);
}

bool TForm1::keepsDraft() const
{
    return m_draftStore && m_draftStore->owned() && !m_draftPending && !m_draftDisabled;
}

request::RequestDraft TForm1::currentDraft() const
{
    request::RequestDraft draft;
    draft.organisation = ComboBox3->currentText();
    draft.studyDocuments = cbtipopaquete->isChecked();
    draft.requester = LabeledEdit6->text();
    draft.processor = LabeledEdit7->text();
    draft.persons = Solicitud->TablaDatos();
    return draft;
}

void TForm1::keepDraft()
{
    if (m_draftTimer)
        m_draftTimer->stop();
    if (!keepsDraft())
        return;
    request::RequestDraft draft = currentDraft();
    // A request saved or opened and not changed since is kept by its file.
    if (draft.persons.empty() || m_settled.sameContent(draft)) {
        m_draftStore->remove();
        m_lastDraft.reset();
        return;
    }
    if (m_lastDraft && m_lastDraft->sameContent(draft) && QFileInfo::exists(draftPath()))
        return;
    draft.savedAt = QDateTime::currentDateTime();
    QString reason;
    if (!m_draftStore->write(draft, &reason)) {
        m_lastDraft.reset();
        informOnce(&m_draftProblemShown,
                   QStringLiteral("No se pudo guardar el borrador de la solicitud en %1: %2.\n"
                                  "La solicitud sigue en pantalla; guárdela con \"Salvar\".")
                       .arg(draftPath(), reason));
        return;
    }
    m_lastDraft = std::move(draft);
}

void TForm1::dropDraft()
{
    if (m_draftTimer)
        m_draftTimer->stop();
    if (!keepsDraft())
        return;
    m_draftStore->remove();
    m_lastDraft.reset();
}

void TForm1::offerDraft()
{
    if (!m_draftStore)
        return;
    if (!m_draftStore->owned()) {
        informOnce(
            &m_otherCopyShown,
            QStringLiteral("Hay otra copia del programa abierta con la misma configuración: esta copia no "
                           "guarda borrador de la solicitud.\nGuarde su trabajo con \"Salvar\"."));
        return;
    }
    if (!m_draftPending)
        return;
    m_draftPending = false;

    request::RequestDraft draft;
    QString setAside;
    QString reason;
    const auto judge = [this](request::RequestDraft& found) {
        return request::judgeDraft(found, {ListaIdentif, ListaDocs, found.studyDocuments}, ListaOrgs);
    };
    switch (m_draftStore->load(&draft, &setAside, &reason, judge)) {
    case request::DraftStore::Found::None:
        break;
    case request::DraftStore::Found::SetAside:
        m_prompts.inform(QStringLiteral("El borrador de una solicitud sin guardar no se pudo leer (%1).\n"
                                        "Se ha apartado como %2.")
                             .arg(reason, setAside));
        break;
    case request::DraftStore::Found::Refused:
        // Kept whole under another name: nothing the clerk typed is lost.
        m_prompts.inform(QStringLiteral("%1.\nEl borrador de una solicitud sin guardar no se recupera: "
                                        "se ha apartado como %2.")
                             .arg(reason, setAside));
        break;
    case request::DraftStore::Found::Unreadable:
        m_draftDisabled = true;
        m_prompts.inform(
            QStringLiteral("El borrador de una solicitud sin guardar no se pudo leer (%1) ni apartar.\n"
                           "Se deja como está en %2; esta vez no se guarda borrador.")
                .arg(reason, draftPath()));
        return;
    case request::DraftStore::Found::Draft: {
        const qsizetype persons = static_cast<qsizetype>(draft.persons.size());
        const QString question =
            QStringLiteral("Hay una solicitud sin guardar del %1 con %2 %3. ¿Desea recuperarla?")
                .arg(draft.savedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm")))
                .arg(persons)
                .arg(persons == 1 ? QStringLiteral("persona") : QStringLiteral("personas"));
        if (!draft.persons.empty() && m_prompts.askYesNo(question)) {
            restoreDraft(draft);
            m_lastDraft = std::move(draft);
        } else {
            m_draftStore->remove();
        }
        break;
    }
    }
    keepDraft();
}

void TForm1::restoreDraft(const request::RequestDraft& draft)
{
    Limpiar();
    emptyRequest();
    {
        // The box's own handler would empty the request: here the request is being put back.
        const QSignalBlocker blocker(cbtipopaquete);
        cbtipopaquete->setChecked(draft.studyDocuments);
    }
    LLenarComboDocumentos();
    toolkit::setComboText(ComboBox3, draft.organisation);
    LabeledEdit6->setText(draft.requester);
    LabeledEdit7->setText(draft.processor);
    for (const request::TDatos& person : draft.persons) {
        if (Solicitud->full())
            break;
        appendRecord(person);
    }
    FilaActual = 0;
    Agregar1->setEnabled(!Solicitud->full());
}
