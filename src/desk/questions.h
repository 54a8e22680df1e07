// What the clerk's use cases ask or tell the person in front of the screen, without a widget: the
// window answers with its message boxes and dialogs, the tests with a script.
#pragma once

#include <QString>
#include <optional>

namespace desk
{

class Questions
{
  public:
    virtual ~Questions();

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
    // File-open dialog, titled `title` ("Abrir" when empty); the empty text when cancelled. Given a
    // `startFile`, the dialog starts in its folder with that file chosen; given a folder, in it.
    virtual QString openFileName(const QString& filter, const QString& startFile = QString(),
                                 const QString& title = QString()) = 0;
    // File-save dialog that asks before replacing an existing file; the empty text when
    // cancelled. A name that does not end in ".xls" (in any case) gets it before that question.
    // Given a `startFile`, the dialog starts in its folder with that name typed (its folder is made
    // before, when the proposal is a new request's).
    virtual QString saveFileName(const QString& filter, const QString& startFile = QString()) = 0;
    // The package-number dialog, modal, proposing `proposed`: the number the clerk accepts with
    // "Aceptar", nothing when the dialog ends otherwise.
    virtual std::optional<int> askPackageNumber(int proposed) = 0;
    // The password of the office's server, asked at start when no keychain answers; `text` says
    // whose. Nothing when the clerk cancels (and where nobody can be asked).
    virtual std::optional<QString> askPassword(const QString& text);
};

} // namespace desk
