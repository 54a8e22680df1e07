// The preview of a list of persons: the sheet, the columns, the rows judged, and the three buttons.
#include "app/importwindows/importpreview.h"

#include "app/dialogs/prompts.h"
#include "app/registerwindows/registertable.h"
#include "app/widgets/captionedtable.h"
#include "app/widgets/choicename.h"
#include "app/widgets/rowsmodel.h"
#include "reference/atomicfile.h"
#include "reference/counting.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

using import::Field;

// The fields shown in the table, in the order the list of rows left out writes them.
constexpr Field kShownFields[] = {Field::Folio,          Field::Relacion,        Field::Nombre,
                                  Field::PrimerApellido, Field::SegundoApellido, Field::Tipo,
                                  Field::Identificador,  Field::Documentos,      Field::Cantidad,
                                  Field::Observaciones,  Field::Comparece};

// The fields whose column the clerk chooses, in the order of the form.
constexpr Field kChosenFields[] = {Field::Folio,      Field::Relacion,       Field::Comparece,
                                   Field::Nombre,     Field::PrimerApellido, Field::SegundoApellido,
                                   Field::Apellidos,  Field::Identificador,  Field::Tipo,
                                   Field::Documentos, Field::Cantidad,       Field::Observaciones};
// Compares only the number of entries: a new field must be added to the list above, or it would
// get no box and its place in m_columnBoxes would never be set here. A field listed twice in place
// of another would still pass.
static_assert(std::size(kChosenFields) == import::kFieldCount);

// How many field boxes stand side by side: three pairs of caption and box fit 800 pixels.
constexpr int kBoxesPerLine = 3;
// What a column's entry shows of its title or first value.
constexpr int kSampleLength = 24;

// The first entry of each field's box, which shifts the rest by one: column 0 of the sheet is
// entry 1.
const QString kNoColumn = QStringLiteral("(ninguna)");

// Line breaks and runs of blanks become single spaces before the length is measured. A text of 24
// characters stays whole; one of 25 keeps its first 23 and gets the ellipsis, so the result is
// never longer than 24.
QString shortened(const QString& text)
{
    const QString line = text.simplified();
    return line.size() <= kSampleLength ? line : line.left(kSampleLength - 1) + QStringLiteral("…");
}

} // namespace

// Gives 14 titles: the row number, the 11 shown fields, the result and the remark. judge() builds
// the cells of each row in this same order, so a change here needs the same change there.
QStringList ImportPreview::columnTitles()
{
    QStringList titles{QStringLiteral("Fila")};
    for (const Field field : kShownFields)
        titles << import::fieldTitle(field);
    titles << QStringLiteral("Resultado") << QStringLiteral("Aviso");
    return titles;
}

// Creates the widgets, then connects them, and only at the end calls showSheet(), which fills the
// boxes and the table through the same path as a later choice of sheet. The reading is taken over
// by the window and isn't altered by the methods here; what changes is the sheet shown, the
// mapping and the plan judged from them.
ImportPreview::ImportPreview(import::ListReading reading, const QString& source, Prompts& prompts,
                             Hooks hooks, QWidget* parent)
    : QDialog(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_reading(std::move(reading)), m_source(source), m_prompts(prompts), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("ImportarPersonas"));
    setWindowTitle(source.isEmpty()
                       ? QStringLiteral("Importar personas")
                       : QStringLiteral("Importar personas - %1").arg(QFileInfo(source).fileName()));

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("Resumen"));
    m_summary->setWordWrap(true);

    m_sheetCaption = new QLabel(QStringLiteral("&Hoja:"), this);
    m_sheetCaption->setObjectName(QStringLiteral("EtiquetaHoja"));
    m_sheetBox = new QComboBox(this);
    m_sheetBox->setObjectName(QStringLiteral("Hoja"));
    m_sheetCaption->setBuddy(m_sheetBox);
    for (const import::ListSheet& sheet : m_reading.sheets)
        m_sheetBox->addItem(sheet.hasData() ? sheet.name : QStringLiteral("%1 (vacía)").arg(sheet.name));
    // With a single sheet there is nothing to choose, so caption and box are hidden, though
    // showSheet() still sets the box's index.
    m_sheetCaption->setVisible(m_reading.sheets.size() > 1);
    m_sheetBox->setVisible(m_reading.sheets.size() > 1);

    // The row that names the columns, by its number in the sheet (the table's "Fila").
    auto* headerCaption = new QLabel(QStringLiteral("Fila de &títulos:"), this);
    headerCaption->setObjectName(QStringLiteral("EtiquetaFilaDeTitulos"));
    m_headerRowBox = new QSpinBox(this);
    m_headerRowBox->setObjectName(QStringLiteral("FilaDeTitulos"));
    m_headerRowBox->setAccessibleName(QStringLiteral("Fila de títulos"));
    m_headerRowBox->setAccessibleDescription(
        QStringLiteral("El número de la fila que nombra las columnas; las filas de arriba no se agregan"));
    // The minimum, 0, is shown as this word and means that no row holds titles; fillColumnBoxes()
    // reads a headerRow of 0 the same way.
    m_headerRowBox->setSpecialValueText(QStringLiteral("ninguna"));
    m_headerRowBox->setMinimum(0);
    headerCaption->setBuddy(m_headerRowBox);

    auto* columns = new QGroupBox(QStringLiteral("Columna de cada dato"), this);
    columns->setObjectName(QStringLiteral("Columnas"));
    auto* grid = new QGridLayout(columns);
    for (std::size_t k = 0; k < std::size(kChosenFields); ++k) {
        const Field field = kChosenFields[k];
        const QString title = import::fieldTitle(field);
        auto* caption = new QLabel(title + QLatin1Char(':'), columns);
        caption->setObjectName(QStringLiteral("EtiquetaColumna") + QString::number(static_cast<int>(field)));
        auto* box = new QComboBox(columns);
        box->setObjectName(QStringLiteral("Columna") + QString::number(static_cast<int>(field)));
        // The width comes from the 16 characters set below and not from the entries, so long
        // titles in a sheet can't widen the window each time the boxes are filled again.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(16);
        caption->setBuddy(box);
        // Stored by the field's own value, not by its place in the form; other loops find the box
        // the same way, whatever the order of kChosenFields.
        m_columnBoxes[static_cast<std::size_t>(field)] = box;
        const int line = static_cast<int>(k) / kBoxesPerLine;
        const int place = static_cast<int>(k) % kBoxesPerLine;
        grid->addWidget(caption, line, 2 * place, Qt::AlignRight);
        grid->addWidget(box, line, 2 * place + 1);
        // activated comes only from the clerk's choice, not from setCurrentIndex(), so filling the
        // boxes doesn't judge the list. Entry 0 clears the field; entry 3 maps it to column 2. The
        // rows are judged again at once, so table and buttons follow the choice.
        connect(box, &QComboBox::activated, this, [this, field](int index) {
            m_mapping[field] = index <= 0 ? import::ColumnMapping::kNone : index - 1;
            judge();
        });
    }

    auto* rows = new toolkit::CaptionedTable(QStringLiteral("&Filas leídas:"), QStringLiteral("Filas"),
                                             columnTitles(), this);
    m_model = rows->model();
    m_table = rows->table();

    m_addButton = new QPushButton(QStringLiteral("&Agregar"), this);
    m_addButton->setObjectName(QStringLiteral("Agregar"));
    m_addButton->setAccessibleName(QStringLiteral("Agregar"));
    m_addButton->setAccessibleDescription(
        QStringLiteral("Agrega a la solicitud las filas correctas, en su orden"));
    m_saveButton = new QPushButton(QStringLiteral("&Guardar las restantes…"), this);
    m_saveButton->setObjectName(QStringLiteral("GuardarRestantes"));
    m_saveButton->setAccessibleName(QStringLiteral("Guardar las restantes"));
    m_saveButton->setAccessibleDescription(
        QStringLiteral("Guarda en un archivo CSV las filas que no se agregan, con su resultado"));
    m_cancelButton = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelButton->setObjectName(QStringLiteral("Cancelar"));
    m_cancelButton->setAccessibleName(QStringLiteral("Cancelar"));
    // Enter in a list or a box chooses there; it never adds the rows by itself.
    for (QPushButton* button : {m_addButton, m_saveButton, m_cancelButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* sheetLine = new QHBoxLayout;
    sheetLine->addWidget(m_sheetCaption);
    sheetLine->addWidget(m_sheetBox);
    sheetLine->addSpacing(16);
    sheetLine->addWidget(headerCaption);
    sheetLine->addWidget(m_headerRowBox);
    sheetLine->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addLayout(sheetLine);
    layout->addWidget(columns);
    layout->addWidget(rows, 1);
    layout->addLayout(buttons);

    // The chain follows the order on screen: sheet, title row, the field boxes in the order of the
    // form, the table, then the buttons. Each call links a widget to the one before it, so a
    // widget added to the window needs its place in this chain.
    setTabOrder(m_sheetBox, m_headerRowBox);
    QWidget* previous = m_headerRowBox;
    for (const Field field : kChosenFields) {
        QComboBox* box = m_columnBoxes[static_cast<std::size_t>(field)];
        setTabOrder(previous, box);
        previous = box;
    }
    for (QWidget* next : {static_cast<QWidget*>(m_table), static_cast<QWidget*>(m_addButton),
                          static_cast<QWidget*>(m_saveButton), static_cast<QWidget*>(m_cancelButton)}) {
        setTabOrder(previous, next);
        previous = next;
    }

    // A screen reader hears each list's caption from its label and the column chosen as its name.
    toolkit::nameListsByChoice(this);

    connect(m_sheetBox, &QComboBox::activated, this, &ImportPreview::showSheet);
    // valueChanged also comes from changes made by code, which is why showSheet() blocks it. The
    // new mapping is worked out from the current one and the new row, and the boxes are filled
    // before judging because their entries are named after the title row.
    connect(m_headerRowBox, &QSpinBox::valueChanged, this, [this](int row) {
        if (m_sheet >= static_cast<int>(m_reading.sheets.size()))
            return;
        m_mapping =
            import::mappingWithHeaderRow(m_reading.sheets[static_cast<std::size_t>(m_sheet)], row, m_mapping);
        fillColumnBoxes();
        judge();
    });
    connect(m_addButton, &QPushButton::clicked, this, &ImportPreview::addRows);
    connect(m_saveButton, &QPushButton::clicked, this, &ImportPreview::saveRemaining);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // "Resultado" and "Aviso", which explain a row, right after its number, seen without scrolling.
    const int result = static_cast<int>(std::size(kShownFields)) + 1;
    toolkit::orderColumns(m_table, {0, result, result + 1});
    registerview::restoreSize(this, QSize(960, 640));
    showSheet(m_reading.sheets.empty() ? 0 : m_reading.defaultSheet);
    m_table->setFocus();
}

// Starts the chosen sheet afresh: the mapping is detected anew, which drops the columns and title
// row the clerk had chosen, even when the same sheet is picked again. m_sheet and m_mapping must
// be set before the two calls at the end, as both read them. An index outside the list changes
// nothing.
void ImportPreview::showSheet(int index)
{
    if (index < 0 || index >= static_cast<int>(m_reading.sheets.size()))
        return;
    m_sheet = index;
    m_sheetBox->setCurrentIndex(index);
    const import::ListSheet& sheet = m_reading.sheets[static_cast<std::size_t>(index)];
    m_mapping = import::detectMapping(sheet);
    {
        // Setting the maximum can lower the value, and either call would then emit valueChanged
        // and remap and judge the sheet before its boxes are filled.
        const QSignalBlocker blocker(m_headerRowBox);
        // The limit is the number of the last row in the sheet, not how many rows were read; it
        // counts on the rows being in ascending order.
        m_headerRowBox->setMaximum(sheet.rows.empty() ? 0 : sheet.rows.back().number);
        m_headerRowBox->setValue(m_mapping.headerRow);
    }
    fillColumnBoxes();
    judge();
}

// Rebuilds the entries of each field's box from the current sheet and selects what m_mapping says.
// It only reads the mapping, so it must run after each change of sheet or title row.
void ImportPreview::fillColumnBoxes()
{
    const std::vector<import::ListRow> none;
    const std::vector<import::ListRow>& rows = m_sheet < static_cast<int>(m_reading.sheets.size())
                                                   ? m_reading.sheets[static_cast<std::size_t>(m_sheet)].rows
                                                   : none;
    // Rows may differ in length; the widest one decides how many columns are offered, so a column
    // missing from the title row can still be chosen.
    qsizetype width = 0;
    for (const import::ListRow& row : rows)
        width = std::max(width, row.cells.size());
    // Each column named by its title, or by its first value when the list has no titles (or the
    // row chosen for them is empty).
    const auto header = std::find_if(rows.begin(), rows.end(), [this](const import::ListRow& row) {
        return m_mapping.headerRow > 0 && row.number == m_mapping.headerRow;
    });
    const bool titled = header != rows.end();
    // The first row below the title row; with no title row (0) that is the first row numbered 1 or
    // more.
    const auto sample = std::find_if(rows.begin(), rows.end(), [this](const import::ListRow& row) {
        return row.number > m_mapping.headerRow;
    });
    const QStringList first = titled ? header->cells : (sample != rows.end() ? sample->cells : QStringList());
    for (const Field field : kChosenFields) {
        QComboBox* box = m_columnBoxes[static_cast<std::size_t>(field)];
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItem(kNoColumn);
        for (qsizetype column = 0; column < width; ++column) {
            // value() gives an empty text past the end of a short row, and that column is then
            // offered by number alone.
            const QString title = first.value(column);
            QString text = QStringLiteral("Columna %1").arg(column + 1);
            // For the second column, a title gives "Columna 2: Nombre", and a first value in a
            // list without titles gives "Columna 2 (Ana)". The full text goes along as the entry's
            // data, since the visible one may be cut.
            if (!title.trimmed().isEmpty())
                text += (titled ? QStringLiteral(": %1") : QStringLiteral(" (%1)")).arg(shortened(title));
            box->addItem(text, title);
        }
        const int column = m_mapping[field];
        // Column 2 selects entry 3. A column the sheet doesn't have shows as none, while m_mapping
        // keeps its value.
        box->setCurrentIndex(column >= 0 && column < width ? column + 1 : 0);
    }
}

// Works out m_plan from the sheet, the mapping and a context asked for anew on each call, then
// brings table, summary and buttons in line with it. Whatever changes the sheet or the mapping
// must end here, because adding and saving both work from m_plan.
void ImportPreview::judge()
{
    import::ImportContext context = m_hooks.context ? m_hooks.context() : import::ImportContext();
    const import::ListSheet empty;
    const import::ListSheet& sheet = m_sheet < static_cast<int>(m_reading.sheets.size())
                                         ? m_reading.sheets[static_cast<std::size_t>(m_sheet)]
                                         : empty;
    m_plan = import::judgeList(sheet, m_mapping, context);

    std::vector<QStringList> shown;
    shown.reserve(m_plan.rows.size());
    for (const import::ImportedRow& row : m_plan.rows) {
        QStringList cells{QString::number(row.rowNumber)};
        // "Comparece" as the person goes in, once the folio is judged; as written otherwise.
        for (const Field field : kShownFields)
            cells << (field == Field::Comparece && !row.attends.isEmpty() ? row.attends : row.cell(field));
        cells << row.result;
        // Refused rows get no remark; rows that are correct or don't fit do, if the hook is set.
        cells << (row.status != import::RowStatus::Refused && m_hooks.remark ? m_hooks.remark(row.person)
                                                                             : QString());
        shown.push_back(std::move(cells));
    }
    m_model->setRows(std::move(shown));
    toolkit::fitColumns(m_table);
    // Selects the first row only when the table has no current cell, so that a place still held by
    // the clerk isn't lost.
    if (m_model->rowCount() > 0 && !m_table->currentIndex().isValid())
        m_table->selectRow(0);

    const int correct = m_plan.count(import::RowStatus::Correct);
    const int refused = m_plan.count(import::RowStatus::Refused);
    const int noRoom = m_plan.count(import::RowStatus::NoRoom);
    QString text =
        QStringLiteral("%1: %2 correctas, %3 con problemas")
            .arg(reference::countText(static_cast<int>(m_plan.rows.size()), "fila leída", "filas leídas"))
            .arg(correct)
            .arg(refused);
    // With 10 rows, 6 correct, 3 refused and 1 without room, the text gives 10, 6 and 3 and adds
    // this last part; with none left out for room it is omitted.
    if (noRoom > 0)
        text += QStringLiteral(", %1 que no caben en esta solicitud").arg(noRoom);
    text += QLatin1Char('.');
    m_summary->setText(text);
    m_summary->setAccessibleName(text);
    m_addButton->setEnabled(correct > 0);
    // Saving needs at least one row that isn't correct, adding at least one that is. With 10 rows
    // and 6 correct both are enabled; with no rows neither is.
    m_saveButton->setEnabled(correct < static_cast<int>(m_plan.rows.size()));
}

void ImportPreview::addRows()
{
    // The request may have changed since the rows were judged: they are judged again against it.
    judge();
    // If no row is correct any more, the window stays open with the table and summary just
    // updated.
    if (m_plan.count(import::RowStatus::Correct) == 0)
        return;
    // The hook receives the whole plan, with the refused rows and those without room still in it,
    // so it has to pick the correct ones by their status.
    if (m_hooks.add)
        m_hooks.add(m_plan);
    accept();
}

// Writes the rows as last judged, without judging again, so the file agrees with the table on
// screen. The window stays open afterwards, and the correct rows can still be added.
void ImportPreview::saveRemaining()
{
    // The proposal lies beside the source and loses only the last suffix: "lista.v2.xlsx" gives
    // "lista.v2-restantes.csv". Without a source it goes to the home folder.
    const QString proposed =
        m_source.isEmpty() ? QDir::home().filePath(QStringLiteral("personas-restantes.csv"))
                           : QFileInfo(m_source).absolutePath() + QLatin1Char('/') +
                                 QFileInfo(m_source).completeBaseName() + QStringLiteral("-restantes.csv");
    const QString file = m_prompts.saveCsvFileName(proposed);
    if (file.isEmpty())
        return;
    const reference::Result<> written =
        reference::writeFileAtomically(file, import::remainingRowsCsv(m_plan));
    if (!written.ok()) {
        // Both texts go into one arg() call, so a "%2" inside the file name isn't taken for a
        // place to fill.
        m_prompts.showError(QStringLiteral("No se pudo guardar la lista en %1: %2.")
                                .arg(QDir::toNativeSeparators(file), written.message()));
        return;
    }
    // Rows without room count along with the refused ones: 10 rows with 6 correct give 4. The verb
    // of the message below follows this number.
    const int rows = static_cast<int>(m_plan.rows.size()) - m_plan.count(import::RowStatus::Correct);
    m_prompts.inform(
        (rows == 1 ? QStringLiteral("Se guardó %1 en %2.") : QStringLiteral("Se guardaron %1 en %2."))
            .arg(reference::countText(rows, "fila", "filas"), QDir::toNativeSeparators(file)));
}
