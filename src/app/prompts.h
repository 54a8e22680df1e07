// Every message box, question and modal dialog of the program goes through this interface, so
// that tests can replace the person in front of the screen with a script.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QPageLayout;
class QPagedPaintDevice;

class Prompts
{
  public:
    virtual ~Prompts() = default;

    // Information box with a single OK button.
    virtual void inform(const QString& text) = 0;
    // Confirmation box with Yes and No; true for Yes.
    virtual bool askYesNo(const QString& text) = 0;
    // Confirmation box with Yes and No whose default button is No: a question whose Yes can repeat
    // a package number or a person, so that pressing Enter twice never does.
    virtual bool askYesNoDefaultNo(const QString& text) = 0;
    enum class Answer { Yes, No, Cancel };
    // Question with "Sí", "No" and "Cancelar"; closing the box is Cancel.
    virtual Answer askYesNoCancel(const QString& text) = 0;
    // Error box: stop icon, single OK button, the error's text.
    virtual void showError(const QString& text) = 0;
    // File-open dialog; the empty text when cancelled. Given a `startFile`, the dialog starts in
    // its folder with that file chosen.
    virtual QString openFileName(const QString& filter, const QString& startFile = QString()) = 0;
    // File-save dialog that asks before replacing an existing file; the empty text when
    // cancelled. A name that does not end in ".xls" (in any case) gets it before that question.
    // Given a `startFile`, the dialog starts in its folder with that name typed.
    virtual QString saveFileName(const QString& filter, const QString& startFile = QString()) = 0;
    // File-save dialog for a list written as CSV, proposing `proposedFile` (its folder and name);
    // asks before replacing an existing file. A name typed without any extension gets ".csv";
    // no other extension is added. The empty text when cancelled.
    virtual QString saveCsvFileName(const QString& proposedFile)
    {
        (void)proposedFile;
        return QString();
    }
    // File-open dialog for a list of persons (.csv, .txt, .xlsx, .ods, .xls), starting at
    // `startFile` (its folder, with that file chosen) when given; the empty text when cancelled.
    virtual QString listFileName(const QString& startFile)
    {
        (void)startFile;
        return QString();
    }
    // Folder dialog starting at `startFolder`; the folder chosen, the empty text when cancelled.
    virtual QString folderName(const QString& startFolder)
    {
        (void)startFolder;
        return QString();
    }
    // The package-number dialog, modal, proposing `proposed`: the number the clerk accepts with
    // "Aceptar", nothing when the dialog ends otherwise.
    virtual std::optional<int> askPackageNumber(int proposed) = 0;
    // Print preview, modal: the pages `paint` draws on a device set to `layout`, from which the
    // clerk prints on a printer of the system or, through the print dialog, to a PDF file, which
    // the dialog proposes as `pdfFile`.
    virtual void printPreview(const QPageLayout& layout, const std::function<void(QPagedPaintDevice&)>& paint,
                              const QString& pdfFile) = 0;
};
