// The prompts shown with Qt's message boxes and file dialogs. Each belongs to the window that is
// waiting for the clerk when it is shown (the modal window on top, else the active window; the main
// window when there is none), which has the keyboard again once it closes.
#pragma once

#include "app/dialogs/prompts.h"

#include <QPointer>

class QWidget;
class TForm4;

class QtPrompts : public Prompts
{
  public:
    // `parent`: the main window, for prompts shown while no window of the program is active.
    explicit QtPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
    ~QtPrompts() override;
    QtPrompts(const QtPrompts&) = delete;
    QtPrompts& operator=(const QtPrompts&) = delete;
    void setParent(QWidget* parent) { m_parent = parent; }

    void inform(const QString& text) override;
    bool askYesNo(const QString& text) override;
    bool askYesNoDefaultNo(const QString& text) override;
    Answer askYesNoCancel(const QString& text) override;
    void showError(const QString& text) override;
    QString openFileName(const QString& filter, const QString& startFile = QString(),
                         const QString& title = QString()) override;
    QString saveFileName(const QString& filter, const QString& startFile = QString()) override;
    QString saveCsvFileName(const QString& proposedFile) override;
    QString listFileName(const QString& startFile) override;
    QString folderName(const QString& startFolder) override;
    std::optional<int> askPackageNumber(int proposed) override;
    std::optional<desk::OfficeChoice> askOfficeSettings(const desk::OfficeSettings& current,
                                                        const QString& password) override;
    std::optional<QString> askPassword(const QString& text) override;
    void printPreview(const QPageLayout& layout, const std::function<void(QPagedPaintDevice&)>& paint,
                      const QString& pdfFile) override;

  private:
    QWidget* m_parent;
    // The package-number dialog, made at its first use and kept, a window of the main window.
    QPointer<TForm4> m_packageDialog;
};
