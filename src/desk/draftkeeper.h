// The draft of the request on screen: written after every change the clerk makes to the request,
// removed when the request is saved or emptied, and offered back at the next start after a crash.
// One copy of the program keeps the draft of a settings folder; another is told once that it
// keeps none.
#pragma once

#include "desk/clock.h"
#include "request/request.h"
#include "request/requestdraft.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace desk
{

class Questions;
struct Catalogs;

class DraftKeeper
{
  public:
    // The draft's file in the settings folder.
    static const QString kFileName; // "FileInitostrevia.borrador"

    explicit DraftKeeper(Questions& questions, Clock clock = {});
    ~DraftKeeper();
    DraftKeeper(const DraftKeeper&) = delete;
    DraftKeeper& operator=(const DraftKeeper&) = delete;

    // Takes the lock of the draft of the settings folder `folder` (with its trailing separator);
    // a draft found there waits for offer(). Without a folder no draft is kept.
    void start(const QString& folder);
    // The draft file; empty before start() with a folder.
    QString path() const;
    // This copy owns the draft file and is free to write it.
    bool keeps() const;

    // Puts a recovered request on screen in place of the one there; returns the request then on
    // screen (which may hold fewer persons).
    using Show = std::function<request::Request(const request::Request&)>;
    // Offers back the draft left by an earlier run, judged against `catalogs` as typed entry is:
    // the clerk answers whether to recover it; "Sí" shows it, "No" removes it. A draft that cannot
    // be read or is refused is set aside and the clerk told; a copy that keeps no draft says so
    // once. `onScreen` is the request on screen when nothing is recovered.
    void offer(const Catalogs& catalogs, const request::Request& onScreen, const Show& show);

    // Writes the draft of `onScreen` when it changed since last written; removes it when the
    // request holds no person or is `settled`, the one last saved or opened (a recovered draft
    // never is: it holds work that no file keeps). A draft that cannot be written is told once,
    // and the work goes on.
    void keep(const request::Request& onScreen, const request::Request& settled = {});
    // Removes the draft of a request the clerk chose to drop.
    void drop();
    // Marks the draft of `onScreen` with the workbook about to be written to `file`, so that the
    // next start knows the request was saved should the program die before the draft is removed.
    void markSaving(const request::Request& onScreen, const QString& file, int packageNumber,
                    const QByteArray& workbookBytes);
    // At close: the draft of `onScreen` is kept (as keep() does, against `settled`), or removed
    // when the clerk `dropped` the request; then the draft stays as the clerk leaves it and its lock is given
    // back, for the next start to take. Nothing is written any more.
    void close(const request::Request& onScreen, const request::Request& settled, bool dropped);

  private:
    // The lock taken again after a failure; false while this copy keeps no draft.
    bool retakeLock();
    void informOnce(bool* shown, const QString& text);

    Questions& m_questions;
    Clock m_clock;
    QString m_folder;
    std::unique_ptr<request::DraftStore> m_store;
    std::optional<request::RequestDraft> m_last; // what the draft file holds now
    bool m_pending = false;                      // a draft of an earlier run waits for the clerk's answer
    bool m_disabled = false; // a draft that could be neither read nor set aside is left alone
    bool m_problemShown = false;
    bool m_otherCopyShown = false;
    bool m_lockProblemShown = false;
};

} // namespace desk
