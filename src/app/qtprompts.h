// The prompts shown with Qt's message boxes and file dialogs.
#pragma once

#include "prompts.h"

// Binds the Prompts interface to a single parent widget, so code holding a Prompts reference can
// ask, report or choose files without knowing the window. The parent may be given at construction
// or replaced later, between prompts.
class QWidget;

class QtPrompts : public Prompts
{
  public:
    explicit QtPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void inform(const QString& text) override;
    bool askYesNo(const QString& text) override;
    bool askYesNoDefaultNo(const QString& text) override;
    Answer askYesNoCancel(const QString& text) override;
    void showError(const QString& text) override;
    QString openFileName(const QString& filter, const QString& startFile = QString()) override;
    QString saveFileName(const QString& filter, const QString& startFile = QString()) override;
    QString saveCsvFileName(const QString& proposedFile) override;
    QString listFileName(const QString& startFile) override;
    QString folderName(const QString& startFolder) override;
    bool execPackageNumber(TForm4& dialog) override;
    void printPreview(const QPageLayout& layout, const std::function<void(QPagedPaintDevice&)>& paint,
                      const QString& pdfFile) override;

  private:
    // Held as a plain pointer that is not cleared when the widget is destroyed, so replace it
    // through setParent first.
    QWidget* m_parent;
};
