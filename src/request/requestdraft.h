// The draft of a request on screen: everything the clerk has entered, kept in a small file next to
// the settings so that a crash or a killed program loses nothing, and offered back at the next
// start.
#pragma once

#include "reference/filelock.h"
#include "request/entryvalidation.h"
#include "request/personrecord.h"
#include "request/request.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace request
{

// The request as the window holds it, with every field of its persons' records (the type of
// identifier and "Comparece" included, which a workbook does not keep), and when it was kept.
struct RequestDraft {
    QDateTime savedAt; // local time of the last change
    // The request on screen, at most kMaxPersons persons; never saved: its package number and
    // year stay 0.
    Request request;

    // Written just before the request's workbook replaces its file: that file, the package
    // number and the SHA-256 of the workbook's bytes (hexadecimal). When the file holds exactly
    // those bytes, the request was saved and the draft is left over from a crash.
    struct Saving {
        QString file;
        int packageNumber = 0;
        QByteArray sha256;
    };
    std::optional<Saving> saving;

    // Equal content; the time of saving and the saving mark do not count.
    bool sameContent(const RequestDraft& other) const;
};

// The request a draft holds; a draft is of a request not saved yet.
Request fromDraft(const RequestDraft& draft);
// The draft of `request`, made at `savedAt`; its package number and year are not kept.
RequestDraft toDraft(const Request& request, const QDateTime& savedAt);

// The SHA-256 of `bytes` in hexadecimal, as Saving keeps it.
QByteArray savingDigest(const QByteArray& bytes);

// The draft's request was saved: its workbook file holds the bytes its saving mark names.
bool draftWasSaved(const RequestDraft& draft);

// A versioned JSON text (UTF-8) that keeps every text exactly, blanks and accents included.
QByteArray serializeDraft(const RequestDraft& draft);

// The draft of `bytes`; nothing, with the reason in `error`, for a damaged text, a draft of a later
// format or one that breaks the request's limits.
std::optional<RequestDraft> parseDraft(const QByteArray& bytes, QString* error = nullptr);

// Judges a draft as typed entry is judged, so that a draft edited or damaged by hand cannot bring
// into the request what the editors would refuse: the organisation empty or one of `listaOrgs`;
// every person by judgeRecord, in order; no identifier twice (invoice numbers may repeat). On
// success the draft's persons become the records judgeRecord returns; otherwise the problem,
// naming the person ("La persona 3 del borrador: El número de CI está incorrecto").
QString judgeDraft(RequestDraft& draft, const RecordRules& rules, const QStringList& listaOrgs);

// The draft file of one settings folder, guarded by a lock so that two copies of the program
// started from the same folder never write or remove each other's draft.
class DraftStore
{
  public:
    // `path` is the draft file; its lock is `path` + ".lock".
    explicit DraftStore(QString path);
    ~DraftStore();
    DraftStore(const DraftStore&) = delete;
    DraftStore& operator=(const DraftStore&) = delete;

    const QString& path() const { return m_path; }

    // Takes the lock; false when another running copy of the program holds it (holder() is its
    // process number when known), or when the lock file cannot be made (lockProblem() says why).
    // A lock left by a copy that died, empty or not, is taken over.
    bool acquire();
    bool owned() const { return m_owned; }
    // Gives the lock back (the draft file stays).
    void release();
    bool heldByAnother() const { return m_lock && m_lock->heldByAnother(); }
    qint64 holder() const { return m_lock ? m_lock->holder() : 0; }
    QString lockProblem() const { return m_lock ? m_lock->reason() : QString(); }

    // The draft on disk, if any. A file that cannot be understood, or whose draft `judge` refuses
    // (it returns the problem), is moved aside (its new name in `setAsideName`) and nothing is
    // returned: SetAside with the reason it could not be read, Refused with the judge's problem.
    using Judge = std::function<QString(RequestDraft&)>;
    enum class Found { None, Draft, SetAside, Refused, Unreadable };
    Found load(RequestDraft* draft, QString* setAsideName, QString* reason, const Judge& judge = {});

    // Writes the draft atomically; false with the reason (in Spanish) when it cannot.
    bool write(const RequestDraft& draft, QString* reason);
    // Removes the draft file when this copy holds the lock; true when no draft is left. False when
    // this copy does not hold the lock (the draft, if any, is another copy's and stays) or when
    // the file cannot be removed.
    bool remove();

  private:
    QString m_path;
    std::unique_ptr<reference::FileLock> m_lock;
    bool m_owned = false;
};

} // namespace request
