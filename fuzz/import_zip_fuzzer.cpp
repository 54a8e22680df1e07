// libFuzzer entry point: arbitrary bytes as an .xlsx or .ods list. The first byte chooses: the
// bytes as the whole file (the zip layer and all), or as the one XML part that holds the cells,
// stored in an otherwise well-formed file (the XML readers reached without the zip in the way).
#include "import/columnmapping.h"
#include "import/listfile.h"

#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace
{

// A zip of `parts` stored without compression.
QByteArray storedZip(const std::vector<std::pair<QString, QByteArray>>& parts)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    for (const auto& [name, bytes] : parts) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, 0))
            return QByteArray();
        file.write(bytes);
        file.close();
    }
    zip.close();
    return buffer.data();
}

const QByteArray kWorkbook = "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "relationships\"><sheets><sheet name=\"H\" r:id=\"rId1\"/></sheets></workbook>";
const QByteArray kStrings = "<sst><si><t>Nombre</t></si><si><r><t>Ana</t></r></si><si><t>CI</t></si></sst>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QByteArray file;
    QString name = QStringLiteral("lista.xlsx");
    switch (data[0] % 4) {
    case 0:
        file = bytes;
        break;
    case 1:
        file = bytes;
        name = QStringLiteral("lista.ods");
        break;
    case 2:
        file = storedZip({{QStringLiteral("xl/workbook.xml"), kWorkbook},
                          {QStringLiteral("xl/sharedStrings.xml"), kStrings},
                          {QStringLiteral("xl/worksheets/sheet1.xml"), bytes}});
        break;
    default:
        file = storedZip({{QStringLiteral("content.xml"), bytes}});
        name = QStringLiteral("lista.ods");
        break;
    }
    const import::ListReading reading = import::readListBytes(file, name);
    std::size_t cells = 0;
    for (const import::ListSheet& sheet : reading.sheets) {
        for (const import::ListRow& row : sheet.rows)
            cells += static_cast<std::size_t>(row.cells.size());
        (void)import::detectMapping(sheet);
    }
    (void)cells;
    return 0;
}
