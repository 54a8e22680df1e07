// Recognising the header row of a list.
#include "import/columnmapping.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace import
{
namespace
{

// Turns the titles of a list's header row into a column position for each field. A title is
// reduced by headerKey, then compared with the identity card names and, failing those, with the
// alias table. detectMapping scores the leading rows this way and keeps the best one, while
// mappingWithHeaderRow applies the same matching to a single row picked by its number. Columns
// count from 0, but a header row is given by its number in the sheet, with 0 for none.
struct Alias {
    // Compared exactly, so a key with a capital, an accent or a blank would never match.
    const char16_t* key; // as headerKey gives it
    Field field;
};

// Every title recognised, as headerKey writes it, besides those of identity cards
// (namesIdentityCard).
constexpr Alias kAliases[] = {
    {u"folio", Field::Folio},
    {u"numerodefolio", Field::Folio},
    {u"relacion", Field::Relacion},
    {u"nombre", Field::Nombre},
    {u"nombres", Field::Nombre},
    {u"primerapellido", Field::PrimerApellido},
    {u"1erapellido", Field::PrimerApellido},
    {u"segundoapellido", Field::SegundoApellido},
    {u"2doapellido", Field::SegundoApellido},
    {u"apellidos", Field::Apellidos},
    {u"tipo", Field::Tipo},
    {u"tipodeidentificador", Field::Tipo},
    {u"identificador", Field::Identificador},
    {u"numerodeidentificador", Field::Identificador},
    {u"pasaporte", Field::Identificador},
    {u"documentos", Field::Documentos},
    {u"cantidad", Field::Cantidad},
    {u"observaciones", Field::Observaciones},
    {u"comparece", Field::Comparece},
};

} // namespace

QString fieldTitle(Field field)
{
    switch (field) {
    case Field::Folio:
        return QStringLiteral("Folio");
    case Field::Relacion:
        return QStringLiteral("Relación");
    case Field::Nombre:
        return QStringLiteral("Nombre");
    case Field::PrimerApellido:
        return QStringLiteral("Primer apellido");
    case Field::SegundoApellido:
        return QStringLiteral("Segundo apellido");
    case Field::Apellidos:
        return QStringLiteral("Apellidos");
    case Field::Tipo:
        return QStringLiteral("Tipo");
    case Field::Identificador:
        return QStringLiteral("Identificador");
    case Field::Documentos:
        return QStringLiteral("Documentos");
    case Field::Cantidad:
        return QStringLiteral("Cantidad");
    case Field::Observaciones:
        return QStringLiteral("Observaciones");
    case Field::Comparece:
        return QStringLiteral("Comparece");
    }
    return QString();
}

QString headerKey(const QString& text)
{
    // Form D splits an accented letter into the plain letter and its mark, so that dropping marks
    // turns "Relación" into "relacion". Punctuation stays: "C.I." gives "c.i.", which is no
    // identity card key.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.isSpace() || c.isMark())
            continue;
        key += c.toLower();
    }
    return key;
}

ColumnMapping gridOrderMapping()
{
    ColumnMapping mapping;
    // Fields left out of this list keep kNone, and headerRow stays 0, so no row is set apart as a
    // header.
    const Field order[] = {Field::Folio,           Field::Nombre,        Field::PrimerApellido,
                           Field::SegundoApellido, Field::Identificador, Field::Documentos,
                           Field::Cantidad};
    int column = 0;
    for (const Field field : order)
        mapping[field] = column++;
    return mapping;
}

namespace
{

// The columns `titles` name, and how many fields they name.
std::pair<ColumnMapping, int> mappingOfTitles(const QStringList& titles)
{
    ColumnMapping mapping;
    int named = 0;
    for (int column = 0; column < titles.size(); ++column) {
        const QString& title = titles.at(column);
        const QString key = headerKey(title);
        std::optional<Field> field;
        if (namesIdentityCard(title)) {
            field = Field::Identificador; // a column of identity cards
        } else {
            const auto alias = std::find_if(std::begin(kAliases), std::end(kAliases),
                                            [&key](const Alias& a) { return key == QStringView(a.key); });
            if (alias != std::end(kAliases))
                field = alias->field;
        }
        // The first column to name a field keeps it, and a repeat does not raise the count:
        // "Nombre", "Nombres", "CI" gives columns 0 and 2 and a count of 2.
        if (!field || mapping[*field] != ColumnMapping::kNone)
            continue;
        mapping[*field] = column;
        ++named;
    }
    return {mapping, named};
}

// Looks the row up by its number because numbers and positions differ once blank rows are left
// out. The pointer leads into sheet.rows and is good only while those stay unchanged.
const ListRow* rowNumbered(const ListSheet& sheet, int number)
{
    const auto it = std::find_if(sheet.rows.begin(), sheet.rows.end(),
                                 [number](const ListRow& row) { return row.number == number; });
    return it == sheet.rows.end() ? nullptr : &*it;
}

} // namespace

bool namesIdentityCard(const QString& text)
{
    const QString key = headerKey(text);
    return key == u"ci" || key == u"carne" || key == u"carnedeidentidad";
}

bool identifierTitledAsCard(const ListSheet& sheet, const ColumnMapping& mapping)
{
    const int column = mapping[Field::Identificador];
    if (mapping.headerRow <= 0 || column < 0)
        return false;
    const ListRow* header = rowNumbered(sheet, mapping.headerRow);
    return header && namesIdentityCard(header->cells.value(column));
}

ColumnMapping detectMapping(const ListSheet& sheet)
{
    ColumnMapping best = gridOrderMapping();
    int bestNamed = 1; // a header names at least two fields
    const std::size_t searched = std::min<std::size_t>(sheet.rows.size(), kHeaderSearchRows);
    for (std::size_t k = 0; k < searched; ++k) {
        auto [mapping, named] = mappingOfTitles(sheet.rows[k].cells);
        // Starting from 1, this strict comparison demands two fields and leaves a tie to the
        // earlier row: rows naming 1, 3 and 3 fields give the second.
        if (named <= bestNamed)
            continue;
        mapping.headerRow = sheet.rows[k].number;
        best = mapping;
        bestNamed = named;
    }
    return best;
}

ColumnMapping mappingWithHeaderRow(const ListSheet& sheet, int rowNumber, const ColumnMapping& current)
{
    ColumnMapping mapping = current;
    const ListRow* header = rowNumber > 0 ? rowNumbered(sheet, rowNumber) : nullptr;
    if (header) {
        auto [named, count] = mappingOfTitles(header->cells);
        // One title is enough here, since the row was chosen and not guessed. The columns it names
        // replace those of `current` whole, so a field it lacks ends up without a column.
        if (count > 0)
            mapping = named;
    }
    // Set even when no row of the sheet bears the number; a negative one becomes 0.
    mapping.headerRow = std::max(rowNumber, 0);
    return mapping;
}

} // namespace import
