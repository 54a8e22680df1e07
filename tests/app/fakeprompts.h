// Scripted prompts: the scripted questions of the use cases, and the window's own dialogs (lists,
// folders, CSV files, the print preview) scripted the same way.
#pragma once

#include "app/dialogs/officedialog.h"
#include "app/dialogs/packagenumberdialog.h"
#include "app/dialogs/prompts.h"
#include "support/scriptedquestions.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>
#include <QStringList>
#include <algorithm>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class FakePrompts : public Scripted<Prompts>
{
  public:
    std::deque<QString> csvNames;    // answers to the CSV save dialog
    std::deque<QString> folderNames; // answers to the folder dialog
    std::deque<QString> listNames;   // answers to the dialog asking for a list of persons
    QStringList listStarts;          // the start file of each of those dialogs
    QStringList csvProposals;        // the file each CSV save dialog proposed
    QStringList folderStarts;        // the folder each folder dialog started at
    // When set, the package-number dialog is shown for real (one TForm4, made at the first question
    // and kept) and this drives it (with keys) while it asks for the number proposed; it returns
    // what the dialog answered.
    std::function<std::optional<int>(TForm4& dialog, int proposed)> packageDialog;
    // When set, "Oficina compartida…" is shown for real (a new OfficeDialog each time, testing
    // connections on the real server) and this drives it with keys while it asks for `current`
    // and `password`; it returns what the dialog answered.
    std::function<std::optional<desk::OfficeChoice>(OfficeDialog& dialog, const desk::OfficeSettings& current,
                                                    const QString& password)>
        officeDialog;
    // Each print preview: its page layout and what it showed, drawn into a PDF.
    QList<QPageLayout> previewLayouts;
    QList<QByteArray> previews;
    QStringList previewPdfFiles; // the PDF file each preview's print dialog proposes

    ~FakePrompts() override { expectAllAnswersUsed(); }

    QString saveCsvFileName(const QString& proposedFile) override
    {
        csvProposals << proposedFile;
        return pop(csvNames, QString(), QStringLiteral("CSV file to save (%1)").arg(proposedFile));
    }
    QString listFileName(const QString& startFile) override
    {
        listStarts << startFile;
        return pop(listNames, QString(), QStringLiteral("list of persons (%1)").arg(startFile));
    }
    QString folderName(const QString& startFolder) override
    {
        folderStarts << startFolder;
        return pop(folderNames, QString(), QStringLiteral("folder (%1)").arg(startFolder));
    }
    std::optional<int> askPackageNumber(int proposed) override
    {
        if (!packageDialog)
            return Scripted<Prompts>::askPackageNumber(proposed);
        proposedNumbers << proposed;
        if (!m_packageDialog)
            m_packageDialog = std::make_unique<TForm4>();
        return packageDialog(*m_packageDialog, proposed);
    }
    std::optional<desk::OfficeChoice> askOfficeSettings(const desk::OfficeSettings& current,
                                                        const QString& password) override
    {
        if (!officeDialog) {
            ADD_FAILURE() << "unexpected \"Oficina compartida\" dialog";
            return std::nullopt;
        }
        OfficeDialog dialog(registry::probeServer);
        return officeDialog(dialog, current, password);
    }
    void printPreview(const QPageLayout& layout, const std::function<void(QPagedPaintDevice&)>& paint,
                      const QString& pdfFile) override
    {
        previewLayouts << layout;
        previewPdfFiles << pdfFile;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setPageLayout(layout);
            paint(writer);
        }
        previews << buffer.data();
    }

    void expectAllAnswersUsed() override
    {
        Scripted<Prompts>::expectAllAnswersUsed();
        check(csvNames, "CSV file to save");
        check(folderNames, "folder");
        check(listNames, "list of persons");
    }

  private:
    std::unique_ptr<TForm4> m_packageDialog;
};
