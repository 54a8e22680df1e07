/*
 * Keeps one unsaved request on disk through a lock-guarded store and gives it back after a crash.
 * start() takes the lock and notes in m_pending whether a draft was already there; until offer()
 * has dealt with that draft, keeps() is false, so keep(), markSaving() and drop() leave it
 * untouched. After that keep() does the ordinary work and uses m_last, its picture of the file, to
 * skip needless writes. close() makes the last write or removal, then gives up the lock for good.
 */
#include "desk/draftkeeper.h"

#include "desk/catalogs.h"
#include "desk/questions.h"

#include <QDir>
#include <QFileInfo>

namespace desk
{

const QString DraftKeeper::kFileName = QStringLiteral("FileInitostrevia.borrador");

DraftKeeper::DraftKeeper(Questions& questions, Clock clock)
    : m_questions(questions), m_clock(std::move(clock))
{
}

DraftKeeper::~DraftKeeper() = default;

void DraftKeeper::start(const QString& folder)
{
    if (folder.isEmpty())
        return;
    m_folder = folder;
    m_store = std::make_unique<request::DraftStore>(path());
    // Only the owner of the lock looks for an earlier draft: a file seen without the lock may be
    // one that another copy is writing now.
    if (m_store->acquire())
        m_pending = QFileInfo::exists(path());
}

QString DraftKeeper::path() const
{
    return m_folder.isEmpty() ? QString() : m_folder + kFileName;
}

bool DraftKeeper::keeps() const
{
    return m_store && m_store->owned() && !m_pending && !m_disabled;
}

void DraftKeeper::informOnce(bool* shown, const QString& text)
{
    // Each problem has a flag of its own, so one message does not silence another. The flags are
    // not reset during a run.
    if (*shown)
        return;
    *shown = true;
    m_questions.inform(text);
}

bool DraftKeeper::retakeLock()
{
    // Only a lock that failed for some reason other than a second copy is tried again; in the
    // other cases the answer is simply whether this copy owns it now.
    if (!m_store || m_store->owned() || m_store->heldByAnother())
        return m_store && m_store->owned();
    if (!m_store->acquire())
        return false;
    // A draft of an earlier run, never offered because the lock failed at start, is left for the
    // next start rather than overwritten.
    if (QFileInfo::exists(path())) {
        // A new store that has not called acquire() replaces the one that just got the lock, so
        // this copy goes on keeping no draft.
        m_store = std::make_unique<request::DraftStore>(path());
        return false;
    }
    return true;
}

void DraftKeeper::markSaving(const request::Request& onScreen, const QString& file, int packageNumber,
                             const QByteArray& workbookBytes)
{
    if (!keeps())
        return;
    request::RequestDraft draft = request::toDraft(onScreen, m_clock.now());
    // The path is made absolute so that it names the same file whatever the current directory of
    // the next start.
    draft.saving = request::RequestDraft::Saving{QFileInfo(file).absoluteFilePath(), packageNumber,
                                                 request::savingDigest(workbookBytes)};
    QString reason;
    m_store->write(draft, &reason); // without the mark the next start merely asks
    m_last.reset();                 // the next change writes the draft again without it
}

void DraftKeeper::keep(const request::Request& onScreen, const request::Request& settled)
{
    // A lock that could not be taken earlier gets another try at each change, so a passing failure
    // does not cost the draft for the whole run.
    if (m_store && !m_disabled && !m_store->owned() && !m_store->heldByAnother())
        retakeLock();
    if (!keeps())
        return;
    // Built without a time, since the clock is read only when a write is due. `settled` is
    // compared with the request as it comes back out of this draft, not with `onScreen`, so both
    // sides hold just what a draft can carry.
    request::RequestDraft draft = request::toDraft(onScreen, QDateTime());
    // A request saved or opened and not changed since is kept by its file.
    if (draft.request.persons.empty() || settled == request::fromDraft(draft)) {
        m_store->remove();
        m_last.reset();
        return;
    }
    // The file is looked for as well, so a draft deleted from outside is written again even when
    // the request is unchanged.
    if (m_last && m_last->sameContent(draft) && QFileInfo::exists(path()))
        return;
    draft.savedAt = m_clock.now();
    QString reason;
    if (!m_store->write(draft, &reason)) {
        // What the file holds after a failed write is unknown. Forgetting m_last makes the next
        // call try again even with the same request, though the clerk is told only once.
        m_last.reset();
        informOnce(&m_problemShown,
                   QStringLiteral("No se pudo guardar el borrador de la solicitud en %1: %2.\n"
                                  "La solicitud sigue en pantalla; guárdela con «Salvar».")
                       .arg(path(), reason));
        return;
    }
    m_last = std::move(draft);
}

void DraftKeeper::drop()
{
    // A draft still waiting for offer() is not the request being dropped, so it stays.
    if (!keeps())
        return;
    m_store->remove();
    m_last.reset();
}

void DraftKeeper::close(const request::Request& onScreen, const request::Request& settled, bool dropped)
{
    if (dropped)
        drop();
    else
        keep(onScreen, settled);
    if (!m_store)
        return;
    m_store->release();
    // Without this a later keep() would find the lock free and take it again through retakeLock().
    m_disabled = true;
}

void DraftKeeper::offer(const Catalogs& catalogs, const request::Request& onScreen, const Show& show)
{
    if (!m_store)
        return;
    if (!m_store->owned()) {
        if (m_store->heldByAnother()) {
            const qint64 pid = m_store->holder();
            informOnce(&m_otherCopyShown,
                       QStringLiteral("%1 está abierta con la misma configuración: esta copia no guarda "
                                      "borrador de la solicitud.\nGuarde su trabajo con «Salvar».")
                           .arg(pid > 0 ? QStringLiteral("Otra copia del programa (proceso %1)").arg(pid)
                                        : QStringLiteral("Otra copia del programa")));
        } else {
            informOnce(&m_lockProblemShown, QStringLiteral("No se puede guardar el borrador en %1: %2.")
                                                .arg(QDir::toNativeSeparators(QDir(m_folder).absolutePath()),
                                                     m_store->lockProblem()));
        }
        return;
    }
    if (!m_pending)
        return;
    // Cleared before loading, because the keep() at the end does nothing while it is set.
    m_pending = false;

    request::RequestDraft draft;
    QString setAside;
    QString reason;
    // The rules follow the category of the draft found, which may differ from that of the request
    // on screen.
    const auto judge = [&catalogs](request::RequestDraft& found) {
        return request::judgeDraft(found, catalogs.rules(found.request.studyDocuments),
                                   catalogs.organisations);
    };
    request::Request kept = onScreen;
    switch (m_store->load(&draft, &setAside, &reason, judge)) {
    case request::DraftStore::Found::None:
        break;
    case request::DraftStore::Found::SetAside:
        m_questions.inform(QStringLiteral("El borrador de una solicitud sin guardar no se pudo leer (%1).\n"
                                          "Se ha apartado como %2.")
                               .arg(reason, setAside));
        break;
    case request::DraftStore::Found::Refused:
        // Kept whole under another name: nothing the clerk typed is lost.
        m_questions.inform(QStringLiteral("%1.\nEl borrador de una solicitud sin guardar no se recupera: "
                                          "se ha apartado como %2.")
                               .arg(reason, setAside));
        break;
    case request::DraftStore::Found::Unreadable:
        // Turns keeps() off for the rest of the run, and the return skips the final keep(), so the
        // file is neither overwritten nor removed.
        m_disabled = true;
        m_questions.inform(
            QStringLiteral("El borrador de una solicitud sin guardar no se pudo leer (%1) ni apartar.\n"
                           "Se deja como está en %2; esta vez no se guarda borrador.")
                .arg(reason, path()));
        return;
    case request::DraftStore::Found::Draft: {
        // The program died after the request's workbook landed and before its draft went.
        if (request::draftWasSaved(draft)) {
            m_store->remove();
            break;
        }
        const qsizetype persons = static_cast<qsizetype>(draft.request.persons.size());
        const QString question =
            QStringLiteral("Hay una solicitud sin guardar del %1 con %2 %3. ¿Desea recuperarla?")
                .arg(draft.savedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm")))
                .arg(persons)
                .arg(persons == 1 ? QStringLiteral("persona") : QStringLiteral("personas"));
        // A draft with no persons is removed without asking.
        if (!draft.request.persons.empty() && m_questions.askYesNo(question)) {
            kept = show(request::fromDraft(draft));
            m_last = std::move(draft);
        } else {
            m_store->remove();
        }
        break;
    }
    }
    // Also writes the request already on screen when nothing was recovered, as its changes could
    // not be kept while the old draft waited.
    keep(kept);
}

} // namespace desk
