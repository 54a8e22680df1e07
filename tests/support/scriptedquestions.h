// Scripted answers to the clerk's questions: every text shown is recorded, every answer comes from
// a queue. A question with no answer queued fails the test (and gets the cautious answer: No,
// cancel, no file); answers still queued at the end fail it too, since the question they were
// meant for never came. `Scripted<desk::Questions>` serves the use cases; the window's tests
// extend `Scripted<Prompts>` with its own dialogs.
#pragma once

#include "desk/questions.h"
#include "reference/packagenumbers.h"

#include <QStringList>
#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <optional>

template <class Base> class Scripted : public Base
{
  public:
    using Answer = typename Base::Answer;

    QStringList informed;
    QStringList errors;
    QStringList questions;
    QStringList defaultNoQuestions; // the questions asked with "No" as their default button
    QStringList filters;
    std::deque<bool> yesNo;
    std::deque<Answer> yesNoCancel;
    std::deque<QString> openNames;
    std::deque<QString> saveNames;
    // Package-number dialog: nothing = "Cancelar"; a number = set it, then "Aceptar"; 0 = accept
    // what the dialog proposes.
    std::deque<std::optional<int>> packageAnswers;
    QList<int> proposedNumbers;
    QStringList openStarts;                       // the start file of each open dialog
    QStringList openTitles;                       // the title of each open dialog (empty: "Abrir")
    QStringList saveStarts;                       // the start file of each save dialog
    std::deque<std::optional<QString>> passwords; // answers to the password question (nothing: cancel)
    QStringList passwordQuestions;

    ~Scripted() override { expectAllAnswersUsed(); }

    void inform(const QString& text) override { informed << text; }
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
    QString openFileName(const QString& filter, const QString& startFile = QString(),
                         const QString& title = QString()) override
    {
        filters << filter;
        openStarts << startFile;
        openTitles << title;
        return pop(openNames, QString(), QStringLiteral("file to open (%1)").arg(filter));
    }
    QString saveFileName(const QString& filter, const QString& startFile = QString()) override
    {
        filters << filter;
        saveStarts << startFile;
        return pop(saveNames, QString(), QStringLiteral("file to save (%1)").arg(filter));
    }
    std::optional<int> askPackageNumber(int proposed) override
    {
        proposedNumbers << proposed;
        const std::optional<int> answer =
            pop(packageAnswers, std::optional<int>(), QStringLiteral("package number"));
        if (!answer)
            return std::nullopt;
        if (*answer == 0)
            return proposed;
        // The dialog takes no number outside those a package may carry.
        return std::clamp(*answer, reference::PackageNumbers::kFirst, reference::PackageNumbers::kLast);
    }

    std::optional<QString> askPassword(const QString& text) override
    {
        passwordQuestions << text;
        return pop(passwords, std::optional<QString>(), text);
    }

    void clear()
    {
        informed.clear();
        errors.clear();
        questions.clear();
    }

    // Fails the test for every answer still queued, and drops them.
    virtual void expectAllAnswersUsed()
    {
        check(yesNo, "yes/no question");
        check(yesNoCancel, "yes/no/cancel question");
        check(openNames, "file to open");
        check(saveNames, "file to save");
        check(packageAnswers, "package number");
        check(passwords, "password");
    }

  protected:
    template <class T> static void check(std::deque<T>& queue, const char* what)
    {
        EXPECT_TRUE(queue.empty()) << queue.size() << " answer(s) to \"" << what << "\" never asked for";
        queue.clear();
    }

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

using ScriptedQuestions = Scripted<desk::Questions>;
