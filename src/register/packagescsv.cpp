// The CSV of the packages of a year.
#include "register/packagescsv.h"

namespace registry
{
namespace
{

// The apostrophe goes in before the quoting test, so both rules can apply to one text: =A;B
// becomes '=A;B and then, for its semicolon, "'=A;B". A number skips the apostrophe, which keeps
// -3 a number for the spreadsheet.
QString csvField(const QString& text, bool isNumber)
{
    QString field = text;
    if (!isNumber && !field.isEmpty()) {
        const QChar first = field.front();
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' ||
            first == u'\r')
            field.prepend(u'\'');
    }
    const bool quoted = field.contains(u';') || field.contains(u'"') || field.contains(u'\n') ||
                        field.contains(u'\r') ||
                        (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
    if (!quoted)
        return field;
    // replace() doubles the inner quotes before the outer pair is added, so A"B;C is written
    // "A""B;C".
    return u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A column past the end of `numbers` counts as text, which is why the header can pass an empty
// list.
QString csvLine(const QStringList& cells, const std::vector<bool>& numbers)
{
    QStringList fields;
    for (qsizetype i = 0; i < cells.size(); ++i)
        fields << csvField(cells[i], static_cast<std::size_t>(i) < numbers.size() &&
                                         numbers[static_cast<std::size_t>(i)]);
    return fields.join(u';') + QStringLiteral("\r\n");
}

} // namespace

QByteArray exportPackagesCsv(const std::vector<PackageRow>& rows)
{
    // Which of packageCells' columns are numbers the program made: Paquete, Personas, Documentos.
    const std::vector<bool> numbers = {true, false, false, true, true, false, false};
    QString text = csvLine(packageColumns(), {});
    for (const PackageRow& row : rows)
        text += csvLine(packageCells(row), numbers);
    // The mark is joined as raw bytes, outside the UTF-8 conversion of the text.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace registry
