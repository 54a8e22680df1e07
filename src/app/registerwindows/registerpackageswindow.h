// "Paquetes del año": the requests registered for a year, by package number, with a warning for a
// number used twice, a gap or a file no longer found; a package is opened on the main window (Enter
// or a double click), the list is exported as a CSV file, and an entry can be taken out of the
// register.
#pragma once

#include "register/registerrows.h"

#include <QDate>
#include <QDialog>
#include <functional>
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
    // Opens the workbook `file` on the main window (asking first about a request on screen);
    // false when it was not opened.
    using OpenWorkbook = std::function<bool(const QString& file)>;

    // `today` gives the date the window starts from: it shows today's year each time it is opened.
    PackagesWindow(registry::RequestRegister& reg, Prompts& prompts, OpenWorkbook open,
                   std::function<QDate()> today, QWidget* parent = nullptr);

    // Puts the keyboard on the year.
    void readyForYear();
    // Shows the packages of today's year (read again when it is the year shown).
    void showCurrentYear();
    // Reads the packages of the year shown again (the register may have changed).
    void refresh();
    // "Exportar…": asks for the file and writes the list shown as CSV.
    void exportList();
    // "Quitar del registro" (or Supr on the table): the request of the current row taken out of
    // the register after a question whose default is "No"; its file is not touched.
    void removeCurrent();
    // Enter or a double click on a package: its request opened on the main window, as "Abrir"
    // opens it; a file that has gone is named to the clerk.
    void openCurrent();

  protected:
    // Enter takes the year typed; it never presses a button from elsewhere.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The columns fitted before the window had its size are fitted again to the size it has.
    void showEvent(QShowEvent* event) override;

  private:
    void showYear(int year);
    void fitColumns();

    registry::RequestRegister& m_register;
    Prompts& m_prompts;
    OpenWorkbook m_open;
    std::function<QDate()> m_today;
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
