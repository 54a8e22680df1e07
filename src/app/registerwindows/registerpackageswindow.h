// "Paquetes del año": the requests registered for a year, by package number, with a warning for a
// number used twice, a gap or a file no longer found; the list is exported as a CSV file, and an
// entry can be taken out of the register.
#pragma once

#include "register/registerrows.h"

#include <QDialog>
#include <vector>

class Prompts;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
namespace registry
{
class RequestRegister;
}
namespace toolkit
{
class RowsModel;
}

class PackagesWindow : public QDialog
{
    Q_OBJECT
  public:
    PackagesWindow(registry::RequestRegister& reg, Prompts& prompts, QWidget* parent = nullptr);

    // Puts the keyboard on the year.
    void readyForYear();
    // Reads the packages of the year shown again (the register may have changed).
    void refresh();
    // "Exportar…": asks for the file and writes the list shown as CSV.
    void exportList();
    // "Quitar del registro" (or Supr on the table): the request of the current row taken out of
    // the register after a question whose default is "No"; its file is not touched.
    void removeCurrent();

  protected:
    // Enter takes the year typed; it never presses a button from elsewhere.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showYear(int year);

    registry::RequestRegister& m_register;
    Prompts& m_prompts;
    std::vector<registry::PackageRow> m_rows;
    bool m_read = false; // the rows shown are the year's, read without error
    QString m_exportFolder;
    toolkit::RowsModel* m_model;
    QSpinBox* m_year;
    QLabel* m_status;
    QTableView* m_table;
    QPushButton* m_exportButton;
    QPushButton* m_removeButton;
    QPushButton* m_closeButton;
};
