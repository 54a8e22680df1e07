// Scripted prompts: every text shown is recorded, every answer comes from a queue. A question with
// no answer queued fails the test (and gets the cautious answer: No, cancel, no file); answers
// still queued at the end fail it too, since the question they were meant for never came.
#pragma once

#include "app/packagenumberdialog.h"
#include "app/prompts.h"
#include "app/toolkit.h"
#include "reference/packagenumbers.h"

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

class FakePrompts : public Prompts
{
  public:
    QStringList informed;
    QStringList errors;
    QStringList questions;
    QStringList defaultNoQuestions; // the questions asked with "No" as their default button
    QStringList filters;
    std::deque<bool> yesNo;
    std::deque<Answer> yesNoCancel;
    std::deque<QString> openNames;
    std::deque<QString> saveNames;
    std::deque<QString> csvNames;    // answers to the CSV save dialog
    std::deque<QString> folderNames; // answers to the folder dialog
    std::deque<QString> listNames;   // answers to the dialog asking for a list of persons
    QStringList listStarts;          // the start file of each of those dialogs
    QStringList csvProposals;        // the file each CSV save dialog proposed
    QStringList folderStarts;        // the folder each folder dialog started at
    // Package-number dialog: nothing = "Cancelar"; a number = set it, then "Aceptar"; 0 = accept
    // what the dialog proposes.
    std::deque<std::optional<int>> packageAnswers;
    // When set, the package-number dialog is shown for real (one TForm4, made at the first question
    // and kept) and this drives it (with keys) while it asks for the number proposed; it returns
    // what the dialog answered.
    std::function<std::optional<int>(TForm4& dialog, int proposed)> packageDialog;
    QList<int> proposedNumbers;
    QStringList openStarts; // the start file of each open dialog
    QStringList saveStarts; // the start file of each save dialog
    // Each print preview: its page layout and what it showed, drawn into a PDF.
    QList<QPageLayout> previewLayouts;
    QList<QByteArray> previews;

    void inform(const QString& text) override { informed << text; }
    ~FakePrompts() override { expectAllAnswersUsed(); }

    bool askYesNo(const QString& text) override
    {
        questions << text;
        return pop(yesNo, false, text);
    }
    bool askYesNoDefaultNo(const QString& text) override
    {
        questions << text;
        defaultNoQuestions << text;
        return pop(yesNo, false, text);
    }
    Answer askYesNoCancel(const QString& text) override
    {
        questions << text;
        return pop(yesNoCancel, Answer::Cancel, text);
    }
    void showError(const QString& text) override { errors << text; }
    QString openFileName(const QString& filter, const QString& startFile = QString()) override
    {
        filters << filter;
        openStarts << startFile;
        return pop(openNames, QString(), QStringLiteral("file to open (%1)").arg(filter));
    }
    QString saveFileName(const QString& filter, const QString& startFile = QString()) override
    {
        filters << filter;
        saveStarts << startFile;
        return pop(saveNames, QString(), QStringLiteral("file to save (%1)").arg(filter));
    }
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
        proposedNumbers << proposed;
        if (packageDialog) {
            if (!m_packageDialog)
                m_packageDialog = std::make_unique<TForm4>();
            return packageDialog(*m_packageDialog, proposed);
        }
        const std::optional<int> answer =
            pop(packageAnswers, std::optional<int>(), QStringLiteral("package number"));
        if (!answer)
            return std::nullopt;
        if (*answer == 0)
            return proposed;
        // The dialog takes no number outside those a package may carry.
        return std::clamp(*answer, reference::PackageNumbers::kFirst, reference::PackageNumbers::kLast);
    }

    QStringList previewPdfFiles; // the PDF file each preview's print dialog proposes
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

    void clear()
    {
        informed.clear();
        errors.clear();
        questions.clear();
    }

    // Fails the test for every answer still queued, and drops them.
    void expectAllAnswersUsed()
    {
        const auto check = [](auto& queue, const char* what) {
            EXPECT_TRUE(queue.empty()) << queue.size() << " answer(s) to \"" << what << "\" never asked for";
            queue.clear();
        };
        check(yesNo, "yes/no question");
        check(yesNoCancel, "yes/no/cancel question");
        check(openNames, "file to open");
        check(saveNames, "file to save");
        check(csvNames, "CSV file to save");
        check(folderNames, "folder");
        check(listNames, "list of persons");
        check(packageAnswers, "package number");
    }

  private:
    std::unique_ptr<TForm4> m_packageDialog;

    template <class T> static T pop(std::deque<T>& queue, T fallback, const QString& question)
    {
        if (queue.empty()) {
            ADD_FAILURE() << "nobody answered: " << question.toStdString();
            return fallback;
        }
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};
