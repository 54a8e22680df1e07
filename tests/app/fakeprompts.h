// Scripted prompts: every text shown is recorded, every answer comes from a queue.
#pragma once

#include "app/packagenumberdialog.h"
#include "app/prompts.h"
#include "app/toolkit.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

class FakePrompts : public Prompts
{
  public:
    QStringList informed;
    QStringList errors;
    QStringList questions;
    QStringList filters;
    std::deque<bool> yesNo;
    // Answers to the three-way question; "No" when none is queued.
    std::deque<Answer> yesNoCancel;
    std::deque<QString> openNames;
    std::deque<QString> saveNames;
    // Package-number dialog: nothing = "Cancelar"; a number = set it, then "Aceptar"; 0 = accept
    // what the dialog proposes.
    std::deque<std::optional<int>> packageAnswers;
    // When set, the package-number dialog is shown for real and this drives it (with keys); it
    // returns whether the dialog ended accepted.
    std::function<bool(TForm4&)> packageDialog;
    QList<int> proposedNumbers;
    QStringList openStarts; // the start file of each open dialog
    // Each print preview: its page layout and what it showed, drawn into a PDF.
    QList<QPageLayout> previewLayouts;
    QList<QByteArray> previews;

    void inform(const QString& text) override { informed << text; }
    bool askYesNo(const QString& text) override
    {
        questions << text;
        return pop(yesNo, false);
    }
    Answer askYesNoCancel(const QString& text) override
    {
        questions << text;
        return pop(yesNoCancel, Answer::No);
    }
    void showError(const QString& text) override { errors << text; }
    QString openFileName(const QString& filter, const QString& startFile = QString()) override
    {
        filters << filter;
        openStarts << startFile;
        return pop(openNames, QString());
    }
    QString saveFileName(const QString& filter) override
    {
        filters << filter;
        return pop(saveNames, QString());
    }
    bool execPackageNumber(TForm4& dialog) override
    {
        proposedNumbers << dialog.SpinEdit1->value();
        if (packageDialog)
            return packageDialog(dialog);
        const std::optional<int> answer = pop(packageAnswers, std::optional<int>());
        if (!answer)
            return false;
        if (*answer != 0)
            dialog.SpinEdit1->setValue(*answer);
        return true;
    }

    void printPreview(const QPageLayout& layout,
                      const std::function<void(QPagedPaintDevice&)>& paint) override
    {
        previewLayouts << layout;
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

  private:
    template <class T> static T pop(std::deque<T>& queue, T fallback)
    {
        if (queue.empty())
            return fallback;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};
