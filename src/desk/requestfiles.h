// The request and its files: "Salvar" (the checks, the package number shared with the other copies
// and asked of the clerk, the file, the workbook written and registered), "Abrir" (read, refused or
// put on screen, registered) and the question before the request on screen is replaced. The window
// hands in the request its editors hold and shows what comes back.
#pragma once

#include "desk/busy.h"
#include "desk/clock.h"
#include "reference/result.h"
#include "request/request.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace reference
{
class PackageNumbers;
class RequestFolders;
} // namespace reference
namespace registry
{
class PackageSequence;
}
namespace workbook
{
struct RequestRefusal;
struct RequestReading;
} // namespace workbook

namespace desk
{

class Questions;
class RegisterKeeper;

// The dialogs' filters, as Qt's file dialogs take them: "description (pattern)".
QString openDialogFilter();
QString saveDialogFilter();

// Tells the clerk why a file is no request: a file the system cannot read as an error, any other
// refusal as information.
void showRefusal(Questions& questions, const workbook::RequestRefusal& refusal);

class RequestFiles
{
  public:
    // `settingsPath` is the settings file that holds the package numbers and the folders;
    // `defaultRequests` the folder of requests while it names none (empty: "Solicitudes" beside
    // the settings file).
    RequestFiles(Questions& questions, Clock clock, RegisterKeeper& keeper, QString settingsPath,
                 QString defaultRequests = QString());
    ~RequestFiles();
    RequestFiles(const RequestFiles&) = delete;
    RequestFiles& operator=(const RequestFiles&) = delete;

    // The package numbers of the settings file, with the organisation chosen last.
    reference::PackageNumbers& numbers();

    // The sequence "Salvar" proposes and reserves from: the settings file's numbers, unless the
    // office's server sequence was set (registry::makeServerPackageSequence). A server that cannot
    // be reached then refuses the save, with a retry; it never falls back to the settings' numbers.
    registry::PackageSequence& sequence();
    void setSequence(std::unique_ptr<registry::PackageSequence> sequence);
    // After this PC's register was copied to the office: each year's numbering goes on above the
    // highest number copied (`highestNumber`: year to number), and this year's also at this PC's
    // own next number at the least, so that no number handed out here is handed out again.
    reference::Result<> raiseOfficeNumbers(const std::map<int, int>& highestNumber);

    // The folder of requests and the folder used last, kept in the settings file.
    reference::RequestFolders& folders();

    // Runs a step that makes the clerk wait (the window shows its notice meanwhile).
    using Busy = desk::Busy;

    enum class SaveOutcome { Saved, Cancelled, CheckFailed, Failed };
    struct SaveHooks {
        // The request as it is saved (its two names without blanks at either end), once it passed
        // the checks and the clerk let its remarks go below the form.
        std::function<void(const request::Request& saved)> accepted;
        // Run with the workbook's bytes just before it lands in `file` under `packageNumber`.
        std::function<void(const QString& file, int packageNumber, const QByteArray& bytes)> beforeLanding;
        Busy whileBusy;
    };
    // "Salvar": `onScreen` saved as a protected workbook under a package number the clerk confirms
    // (a request opened from a workbook is proposed its own number and file; any other "Paquete <n> -
    // <organisation>.xls" in the year's folder of the folder of requests, made when missing), the
    // number noted in
    // the settings before the workbook lands, and the register told after. `organisations` is the
    // catalog the organisation must belong to. Every failure has been told to the clerk.
    SaveOutcome save(const request::Request& onScreen, const QStringList& organisations,
                     const SaveHooks& hooks);

    // Whether the request on screen may be replaced or dropped: asks about saving it when it has
    // persons and changed since it was settled ("Sí" runs `save`, which says whether the request
    // was saved). False when the clerk cancels or the save did not end in a saved workbook.
    bool mayReplace(const request::Request& onScreen, const std::function<bool()>& save);

    struct OpenHooks {
        // "Sí" to the question about the request on screen: the window's save.
        std::function<bool()> save;
        // Puts the request read on screen in place of the one there; returns the request the
        // screen shows then.
        std::function<request::Request(const request::Request& read)> show;
        Busy whileBusy;
    };
    // "Nueva solicitud": the question about the request on screen, as before "Abrir"; then the
    // workbook opened is forgotten, and `show` puts the empty request on screen (returning what the
    // screen shows, which is settled). False, nothing changed, when the clerk cancels or the save of
    // "Sí" did not end in a saved workbook.
    bool newRequest(const request::Request& onScreen, const std::function<bool()>& save,
                    const std::function<request::Request()>& show);

    // "Abrir": the request on screen stays as it is until the workbook that replaces it has been
    // chosen and read; a cancelled question or dialog, or a refused file, changes nothing. True
    // when a request was opened.
    bool open(const request::Request& onScreen, const OpenHooks& hooks);
    // "Abrir" of a chosen file (from the register's windows): the same, without the dialog.
    bool openFile(const QString& file, const request::Request& onScreen, const OpenHooks& hooks);

    // The request as it was last saved, opened or set up at start (`shown`, as the screen holds
    // it): what "changed" is measured against.
    void settle(const request::Request& shown) { m_settled = shown; }
    const request::Request& settled() const { return m_settled; }
    bool changed(const request::Request& onScreen) const { return m_settled != onScreen; }

    // The workbook the request on screen was opened from (its registered path), empty when none,
    // and the package number it carries (0 when none).
    const QString& openedFile() const { return m_openedFile; }
    int openedNumber() const { return m_openedNumber; }
    // The last request saved, opened or printed: where "Imprimir" starts (its folder, the folder
    // used last when it lies elsewhere).
    const QString& lastFile() const { return m_lastFile; }
    void setLastFile(const QString& file);
    // Where "Abrir" and "Imprimir" start: the last file when it lies in the folder used last, else
    // that folder (nothing while it does not exist).
    QString startFile();

    // Whether the request on screen holds what no file keeps: persons, and a change since it was
    // settled.
    bool unsaved(const request::Request& onScreen) const
    {
        return !onScreen.persons.empty() && changed(onScreen);
    }
    // What the window's title says it holds: "Paquete 12 de 2026 – <file name>" for a request
    // opened from a workbook, "Solicitud nueva" otherwise.
    QString heading() const;
    // The last save, while no request was opened or started since: its file, number and time.
    struct SavedFile {
        QString file;
        int packageNumber = 0;
        QDateTime when;
    };
    const std::optional<SavedFile>& justSaved() const { return m_justSaved; }
    // What the status line says: "Guardada como <file>, paquete <n>, <hh:mm>" after a save, the
    // heading with the whole path of the workbook opened, or "Solicitud nueva".
    QString status() const;

  private:
    // Asks for the package number, proposing `number` (unless `show` is false: `number` is taken
    // as accepted), until the clerk accepts a number no other copy noted since it was proposed, or
    // `ownNumber`, the number of the request opened. Nothing when a number is accepted (left in
    // `number`); how the save ends otherwise (the clerk has been told).
    // (`whileBusy` runs each question to the sequence: the office's server may take its time.)
    std::optional<SaveOutcome> acceptPackageNumber(int& number, int ownNumber, bool show,
                                                   const Busy& whileBusy);
    std::optional<int> askPackageNumber(int proposed);
    // The number the sequence proposes; nothing when it cannot say and the clerk gives up (told).
    std::optional<int> proposedNumber(const Busy& whileBusy);
    // "No se puede reservar el número de paquete: <reason>. La solicitud sigue en pantalla." with
    // the question whether to try again: true for "Sí".
    bool retryReservation(const QString& reason);
    bool readAndShow(const QString& file, const OpenHooks& hooks);
    // The file the save dialog proposes for `saved` under `number`.
    QString proposedFile(const request::Request& saved, int number);
    void noteFolderOf(const QString& file);
    // "Paquete 12 de 2026" for the workbook opened; empty when it carries no number.
    QString packageText() const;

    Questions& m_questions;
    Clock m_clock;
    RegisterKeeper& m_keeper;
    QString m_settingsPath;
    QString m_defaultRequests;
    std::unique_ptr<reference::PackageNumbers> m_numbers;
    std::unique_ptr<registry::PackageSequence> m_sequence;
    std::unique_ptr<reference::RequestFolders> m_folders;
    request::Request m_settled;
    QString m_lastFile;
    QString m_openedFile;
    int m_openedNumber = 0;
    int m_openedYear = 0;
    std::optional<SavedFile> m_justSaved;
};

} // namespace desk
