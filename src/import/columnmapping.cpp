// Recognising the header row of a list.
#include "import/columnmapping.h"

#include <utility>

namespace import
{
namespace
{

struct Alias {
    const char16_t* key; // as headerKey gives it
    Field field;
    bool carne = false;
};

// Every title recognised, as headerKey writes it.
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
    {u"ci", Field::Identificador, true},
    {u"carne", Field::Identificador, true},
    {u"carnedeidentidad", Field::Identificador, true},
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
    const Field order[] = {Field::Folio,           Field::Nombre,        Field::PrimerApellido,
                           Field::SegundoApellido, Field::Identificador, Field::Documentos,
                           Field::Cantidad};
    int column = 0;
    for (const Field field : order)
        mapping[field] = column++;
    return mapping;
}

ColumnMapping detectMapping(const ListSheet& sheet)
{
    if (sheet.rows.empty())
        return gridOrderMapping();
    ColumnMapping mapping;
    int named = 0;
    const QStringList& cells = sheet.rows.front().cells;
    for (int column = 0; column < cells.size(); ++column) {
        const QString key = headerKey(cells.at(column));
        for (const Alias& alias : kAliases) {
            if (key != QStringView(alias.key) || mapping[alias.field] != ColumnMapping::kNone)
                continue;
            mapping[alias.field] = column;
            if (alias.field == Field::Identificador)
                mapping.identifierIsCarne = alias.carne;
            ++named;
            break;
        }
    }
    if (named < 2)
        return gridOrderMapping();
    mapping.headerRow = true;
    return mapping;
}

} // namespace import
