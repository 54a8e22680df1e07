// A main window in a temporary folder holding small catalogs, with scripted prompts.
#pragma once

#include "app/mainwindow/mainwindow.h"
#include "fakeprompts.h"
#include "formcontrols.h"
#include "qtprint.h"
#include "support/memorypasswords.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A person as the clerk types it.
struct PersonInput {
    QString folio;
    bool comparece = true;
    QString relation;
    QString nombre = QStringLiteral("Ana");
    QString primerApellido = QStringLiteral("Pérez");
    QString segundoApellido;
    QString identificador;
    QString tipo = QStringLiteral("Otro pasaporte");
    QList<QPair<QString, int>> documents = {{QStringLiteral("AB:Acta de nacimiento1"), 1}};
    QString observaciones;
};

class WindowFixture : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the catalogs (Windows-1252) into the folder; called by SetUp with the defaults.
    void writeCatalogs(const QByteArray& docs, const QByteArray& orgs);
    void createWindow();
    // The program started again over a draft file holding `bytes`, its recovery offered.
    void startOverDraft(const QByteArray& bytes);
    // The names of the drafts set aside in the folder.
    QStringList setAsideDrafts() const;
    QString path(const QString& name) const { return dir.filePath(name); }
    // The program started again over settings whose next package number is `number`, as an office
    // that has handed out the packages before it has them.
    void startWithPackageNumber(int number);
    // What the settings file holds under `key` of its section Instalacion; empty when missing.
    QString setting(const QString& key) const;
    // The number the package-number dialog proposes at a "Salvar" of `w`, the dialog then cancelled
    // (an organisation and the two names are put in first when missing); -1 when it never opened.
    int proposedNumber(TForm1& w);

    // The person typed into the editors of `w` (the fixture's window unless another is given),
    // and with "Agregar" added to the request.
    static void fillPerson(TForm1& w, const PersonInput& person);
    static void addPerson(TForm1& w, const PersonInput& person);
    void fillPerson(const PersonInput& person) { fillPerson(*window, person); }
    void addPerson(const PersonInput& person) { addPerson(*window, person); }
    void addPersons(int count);
    // The centre of a grid cell on screen, scrolled into view first.
    QPoint rowPoint(int row, int column = 0) const;
    // A mouse click on the row, as the clerk makes it.
    void clickRow(int row, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {});
    // A click on `top`, then a shift-click on `bottom`.
    void selectRows(int top, int bottom);
    // The window shown and active, as shortcuts and the focus need it.
    void showWindow();
    // A key pressed on the control that has the focus.
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {});
    // The grid's selected rows, in order.
    QList<int> selectedRows() const;
    QStringList listItems() const;
    // The person of `row` as a click loads it into the editors: folio, relation, "Comparece" (x or
    // -), name, surnames, identifier, its type, the document list (joined by ","), remarks.
    QStringList loadedPerson(int row);
    // Every person of the request, loaded that way.
    QList<QStringList> loadedPersons();
    // The grid as the clerk reads it (row 0: the first person).
    QString cell(int column, int row) const { return ui.cell(column, row); }
    QStringList gridRows() const { return ui.gridRows(); }
    int personCount() const { return ui.personCount(); }
    int currentRow() const { return ui.currentRow(); }

    static QByteArray defaultDocs();
    static QByteArray defaultOrgs();

    QTemporaryDir dir;
    QString previousDir;
    FakePrompts prompts;
    QDate today = QDate(2026, 12, 16);
    bool keepsRegister = false;
    int registerWaitMs = 0; // how long a register write waits for another holder; 0: the program's
    // The keychain of the window: passwords in memory.
    std::shared_ptr<MemoryPasswords> passwords = std::make_shared<MemoryPasswords>();
    std::unique_ptr<TForm1> window;
    // The controls of `window`, found by their names.
    FormControls ui;
};
