// "Incorporar carpeta…": the import of a folder with a progress dialog the clerk can cancel, and
// its summary: the requests added, those already registered and the files that are no request,
// each named in a list.
#pragma once

#include "register/folderimport.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace registerimport
{

// Imports `folder` into `reg` while a progress dialog over `parent`, modal to the whole program,
// shows the count of files read; its "Cancelar" (or Esc) stops after the file being read, keeping
// what was added.
registry::ImportSummary importWithProgress(registry::RequestRegister& reg, const QString& folder,
                                           QWidget* parent);

} // namespace registerimport

class ImportSummaryDialog : public QDialog
{
    Q_OBJECT
  public:
    ImportSummaryDialog(const QString& folder, const registry::ImportSummary& summary,
                        QWidget* parent = nullptr);

  private:
    QLabel* m_heading;
    QListWidget* m_added;
    QListWidget* m_alreadyThere;
    QListWidget* m_notRequests;
    QPushButton* m_closeButton;
};
