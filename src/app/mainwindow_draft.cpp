// The draft of the request on screen: written after every change the clerk makes to the request,
// removed when the request is saved or emptied, and offered back at the next start after a crash.
#include "mainwindow.h"

#include "prompts.h"
#include "toolkit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

// Keeps the unsaved request in a file, so that it can be offered again at a later start.
// setUpDraft must run first: it takes the store's lock and notes in m_draftPending a draft left by
// an earlier run. Until offerDraft has dealt with that one, nothing is written over it. From then
// on keepDraft writes, skips or removes the draft by what is on screen, and markDraftSaving notes
// in it the workbook being saved.
const QString TForm1::kDraftFileName = QStringLiteral("FileInitostrevia.borrador");

namespace
{

// How long the clerk may pause while typing a name before the draft is written.
constexpr int kNamePauseMs = 1500;

} // namespace

QString TForm1::draftPath() const
{
    // Joined as they are, so m_settingsDir has to end in a separator.
    return m_settingsDir + kDraftFileName;
}

void TForm1::setUpDraft()
{
    // Without a settings folder there is neither store nor timer, which is why the other methods
    // test both for null.
    if (m_settingsDir.isEmpty())
        return;
    m_draftStore = std::make_unique<request::DraftStore>(draftPath());
    // An earlier draft is looked for only with the lock in hand; retakeDraftLock deals with the
    // case where it failed here.
    if (m_draftStore->acquire())
        m_draftPending = QFileInfo::exists(draftPath());

    m_draftTimer = new QTimer(this);
    m_draftTimer->setSingleShot(true);
    m_draftTimer->setInterval(kNamePauseMs);
    connect(m_draftTimer, &QTimer::timeout, this, [this] { keepDraft(); });
    // Each key restarts the timer: keys at 0, 400 and 1000 ms give one write at 2500 ms. Names set
    // by code do not emit textEdited and so start no wait.
    for (QLineEdit* name : {static_cast<QLineEdit*>(LabeledEdit6), static_cast<QLineEdit*>(LabeledEdit7)}) {
        connect(name, &QLineEdit::textEdited, m_draftTimer, qOverload<>(&QTimer::start));
        connect(name, &QLineEdit::editingFinished, this, [this] { keepDraft(); });
    }
}

// The caller passes a flag for its own kind of message, so one problem does not silence another.
// The flag is set before the message opens, so that a call made meanwhile does not show it twice.
void TForm1::informOnce(bool* shown, const QString& text)
{
    if (*shown)
        return;
    *shown = true;
    m_prompts.inform(text);
}

bool TForm1::keepsDraft() const
{
    // The last two flags protect a file on disk: a draft not yet offered, and one that could be
    // neither read nor set aside.
    return m_draftStore && m_draftStore->owned() && !m_draftPending && !m_draftDisabled;
}

request::RequestDraft TForm1::currentDraft() const
{
    // The time is left null; whoever writes the draft sets savedAt.
    return request::toDraft(request(), QDateTime());
}

bool TForm1::retakeDraftLock()
{
    // Answers at once when the lock is ours, or when another copy has it and trying would be
    // pointless.
    if (!m_draftStore || m_draftStore->owned() || m_draftStore->heldByAnother())
        return m_draftStore && m_draftStore->owned();
    if (!m_draftStore->acquire())
        return false;
    // A draft of an earlier run, never offered because the lock failed at start, is left for the
    // next start rather than overwritten.
    if (QFileInfo::exists(draftPath())) {
        // The store that took the lock is replaced by one that has not, so keepsDraft stays false
        // and the old draft is not touched.
        m_draftStore = std::make_unique<request::DraftStore>(draftPath());
        return false;
    }
    return true;
}

void TForm1::markDraftSaving(const QString& fileName, int packageNumber, const QByteArray& workbookBytes)
{
    if (!keepsDraft())
        return;
    request::RequestDraft draft = currentDraft();
    draft.savedAt = QDateTime::currentDateTime();
    // The path is made absolute so that it does not depend on the working folder of the next run.
    draft.saving = request::RequestDraft::Saving{QFileInfo(fileName).absoluteFilePath(), packageNumber,
                                                 request::savingDigest(workbookBytes)};
    QString reason;
    m_draftStore->write(draft, &reason); // without the mark the next start merely asks
    m_lastDraft.reset();                 // the next change writes the draft again without it
}

void TForm1::keepDraft()
{
    if (m_draftTimer)
        m_draftTimer->stop();
    // A lock that failed for another reason than a second copy is tried again at each call.
    if (m_draftStore && !m_draftDisabled && !m_draftStore->owned() && !m_draftStore->heldByAnother())
        retakeDraftLock();
    if (!keepsDraft())
        return;
    request::RequestDraft draft = currentDraft();
    // A request saved or opened and not changed since is kept by its file.
    if (draft.request.persons.empty() || m_files->settled() == request::fromDraft(draft)) {
        // Also reached with names typed but no persons: such a request has no draft.
        m_draftStore->remove();
        m_lastDraft.reset();
        return;
    }
    // The same content is not written twice, unless the file has vanished in the meantime.
    if (m_lastDraft && m_lastDraft->sameContent(draft) && QFileInfo::exists(draftPath()))
        return;
    draft.savedAt = QDateTime::currentDateTime();
    QString reason;
    if (!m_draftStore->write(draft, &reason)) {
        // Forgotten, so that the next call tries to write even if nothing has changed since.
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
    // A timer left running could write the draft again just after its removal.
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
        if (m_draftStore->heldByAnother()) {
            // A number of 0 or less is taken as unknown and left out of the message.
            const qint64 pid = m_draftStore->holder();
            informOnce(&m_otherCopyShown,
                       QStringLiteral("%1 está abierta con la misma configuración: esta copia no guarda "
                                      "borrador de la solicitud.\nGuarde su trabajo con \"Salvar\".")
                           .arg(pid > 0 ? QStringLiteral("Otra copia del programa (proceso %1)").arg(pid)
                                        : QStringLiteral("Otra copia del programa")));
        } else {
            informOnce(&m_draftLockProblemShown,
                       QStringLiteral("No se puede guardar el borrador en %1: %2.")
                           .arg(QDir::toNativeSeparators(QDir(m_settingsDir).absolutePath()),
                                m_draftStore->lockProblem()));
        }
        return;
    }
    if (!m_draftPending)
        return;
    // Cleared before the draft is dealt with, or the keepDraft at the end would be held back by
    // keepsDraft.
    m_draftPending = false;

    request::RequestDraft draft;
    QString setAside;
    QString reason;
    // The draft is judged by the category it holds itself, not by the box on screen.
    const auto judge = [this](request::RequestDraft& found) {
        return request::judgeDraft(found, {ListaIdentif, ListaDocs, found.request.studyDocuments}, ListaOrgs);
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
        // The file is still in the draft's place, so writing stays off for this run, and the
        // return skips keepDraft.
        m_draftDisabled = true;
        m_prompts.inform(
            QStringLiteral("El borrador de una solicitud sin guardar no se pudo leer (%1) ni apartar.\n"
                           "Se deja como está en %2; esta vez no se guarda borrador.")
                .arg(reason, draftPath()));
        return;
    case request::DraftStore::Found::Draft: {
        // The program died after the request's workbook landed and before its draft went.
        if (request::draftWasSaved(draft)) {
            m_draftStore->remove();
            break;
        }
        const qsizetype persons = static_cast<qsizetype>(draft.request.persons.size());
        const QString question =
            QStringLiteral("Hay una solicitud sin guardar del %1 con %2 %3. ¿Desea recuperarla?")
                .arg(draft.savedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm")))
                .arg(persons)
                .arg(persons == 1 ? QStringLiteral("persona") : QStringLiteral("personas"));
        // A draft without persons is removed without a question.
        if (!draft.request.persons.empty() && m_prompts.askYesNo(question)) {
            setRequest(request::fromDraft(draft));
            // Set after setRequest, so that keepDraft below leaves the file and its time alone
            // when the screen holds the same content.
            m_lastDraft = std::move(draft);
        } else {
            m_draftStore->remove();
        }
        break;
    }
    }
    // Brings the file into line with the screen, whichever way the offer ended.
    keepDraft();
}
