// Every message box, question and modal dialog of the program goes through this interface, so
// that tests can replace the person in front of the screen with a script: the questions of the
// clerk's use cases, and the dialogs only the window asks.
#pragma once

#include "desk/officesettings.h"
#include "desk/questions.h"

#include <QString>
#include <functional>
#include <optional>

class QPageLayout;
class QPagedPaintDevice;

class Prompts : public desk::Questions
{
  public:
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
    // "Oficina compartida…", modal, showing `current` and `password`: what the clerk chose when
    // the dialog ends with "Aceptar", nothing otherwise.
    virtual std::optional<desk::OfficeChoice> askOfficeSettings(const desk::OfficeSettings& current,
                                                                const QString& password)
    {
        (void)current;
        (void)password;
        return std::nullopt;
    }
    // Print preview, modal: the pages `paint` draws on a device set to `layout`, from which the
    // clerk prints on a printer of the system or, through the print dialog, to a PDF file, which
    // the dialog proposes as `pdfFile`.
    virtual void printPreview(const QPageLayout& layout, const std::function<void(QPagedPaintDevice&)>& paint,
                              const QString& pdfFile) = 0;
};
