// "Importar personas": the rows of a pasted text or a list file, each with its fields as read and
// its result, before any of them goes into the request. The clerk may choose the sheet and the
// column of each field; "Agregar" hands the correct rows to the main window, "Guardar las
// restantes…" writes the others to a list to correct, "Cancelar" adds nothing.
#pragma once

#include "import/personimport.h"

#include <QDialog>
#include <array>
#include <functional>

class Prompts;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
namespace toolkit
{
class RowsModel;
}

class ImportPreview : public QDialog
{
    Q_OBJECT
  public:
    struct Hooks {
        // What the rows are judged against now: the rules and the persons on screen.
        std::function<import::ImportContext()> context;
        // A remark on a correct person (one already sent, say); empty for none.
        std::function<QString(const request::TDatos&)> remark;
        // Adds the persons of the plan's correct rows to the request, as one change.
        std::function<void(const import::ImportPlan&)> add;
    };

    // `reading` holds at least one sheet; `source` names what it came from (a file's path, or
    // nothing for pasted text), and where the rows left out are proposed to go.
    ImportPreview(import::ListReading reading, const QString& source, Prompts& prompts, Hooks hooks,
                  QWidget* parent = nullptr);

  private:
    // The table's column titles: "Fila", the fields, "Resultado", "Aviso".
    static QStringList columnTitles();
    void showSheet(int index);
    void fillColumnBoxes();
    void judge();
    void addRows();
    void saveRemaining();

    import::ListReading m_reading;
    QString m_source;
    Prompts& m_prompts;
    Hooks m_hooks;
    int m_sheet = 0;
    import::ColumnMapping m_mapping;
    import::ImportPlan m_plan;
    QLabel* m_summary;
    QLabel* m_sheetCaption;
    QComboBox* m_sheetBox;
    QSpinBox* m_headerRowBox;
    std::array<QComboBox*, import::kFieldCount> m_columnBoxes{};
    toolkit::RowsModel* m_model;
    QTableView* m_table;
    QPushButton* m_addButton;
    QPushButton* m_saveButton;
    QPushButton* m_cancelButton;
};
