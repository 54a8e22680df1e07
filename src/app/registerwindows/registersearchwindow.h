// "Buscar persona": the persons of every registered request found as the clerk types an
// identifier or part of a name, newest first, a file no longer found marked; the request of the row
// chosen is opened on the main window (Enter in the field opens the row selected, or the only one
// found), or taken out of the register.
#pragma once

#include "register/registerrows.h"

#include <QDialog>
#include <functional>
#include <vector>

class Prompts;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
namespace registry
{
class RequestRegister;
}
namespace toolkit
{
class RowsModel;
}

class PersonSearchWindow : public QDialog
{
    Q_OBJECT
  public:
    // Opens the workbook `file` on the main window (asking first about a request on screen);
    // false when it was not opened.
    using OpenWorkbook = std::function<bool(const QString& file)>;

    PersonSearchWindow(registry::RequestRegister& reg, Prompts& prompts, OpenWorkbook open,
                       QWidget* parent = nullptr);

    // Called before each search reads the register: the main window records there the saves it
    // could not record before, and follows a register replaced on disk.
    void setBeforeSearch(std::function<void()> beforeSearch) { m_beforeSearch = std::move(beforeSearch); }

    // Searches again for what the field holds (the register may have changed).
    void refresh();
    // Puts the keyboard in the field with its text selected, so that typing replaces the last
    // search; also once the window has become the active one.
    void readyForTyping();
    // Asks to open the request of the current row; a file that has gone is named to the clerk.
    void openCurrent();
    // "Quitar del registro" (or Supr on the results): the request of the current row, with all
    // its persons, taken out of the register after a question whose default is "No".
    void removeCurrent();

  signals:
    // The request of a result has been opened on the main window: `person` is the person found, as
    // registered.
    void personOpened(const request::TDatos& person);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Enter is for the results and the buttons alone: it never presses a button from elsewhere.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void search(const QString& text);
    void openRow(int row);
    // Enter in the field: the row selected in the results, or the only one found; none otherwise.
    void openFromField();
    void selectRow(int row);

    registry::RequestRegister& m_register;
    Prompts& m_prompts;
    OpenWorkbook m_open;
    std::function<void()> m_beforeSearch;
    bool m_selectOnActivation = false;
    std::vector<registry::PersonHit> m_hits;
    toolkit::RowsModel* m_model;
    QLineEdit* m_field;
    QLabel* m_status;
    QTableView* m_table;
    QPushButton* m_openButton;
    QPushButton* m_removeButton;
    QPushButton* m_closeButton;
};
