/*
 * Builds small zip archives in memory, so the import tests need no sample files on disk. zipOf
 * does the packing: it writes each named part through QuaZip into a QBuffer and returns the
 * buffer's bytes. xlsxOf and odsOf wrap the caller's XML fragments in fixed markup and pass the
 * resulting parts to zipOf without a password. The fragments go in exactly as given, so a test can
 * supply odd or incomplete cells. A zip or part that cannot be opened throws std::runtime_error.
 */
#include "ziptestfiles.h"

#include <QBuffer>
#include <quazip/quacrc32.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <stdexcept>

namespace import::testing
{

QByteArray zipOf(const Parts& parts, const QByteArray& password)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdCreate))
            throw std::runtime_error("zip");
        for (const auto& [name, bytes] : parts) {
            QuaZipFile file(&zip);
            // Zip password encryption needs the CRC before any data is written, so it is computed
            // from the whole part up front.
            const auto crc = static_cast<quint32>(QuaCrc32().calculate(bytes));
            // A null password pointer leaves the part unencrypted; an empty string is turned into
            // null for that reason.
            if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name),
                           password.isEmpty() ? nullptr : password.constData(), crc, 8 /* deflate */, 1))
                throw std::runtime_error("zip part");
            file.write(bytes);
            file.close();
        }
        // Closing writes the zip's central directory, so it has to come before the buffer is read
        // below.
        zip.close();
    }
    return buffer.data();
}

QByteArray xlsxOf(const std::vector<std::pair<QString, QByteArray>>& sheets, const QByteArray& sharedStrings)
{
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    QByteArray workbook = "<?xml version=\"1.0\"?><workbook " + ns + "><sheets>";
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    Parts parts;
    int n = 0;
    for (const auto& [name, data] : sheets) {
        // Counts from 1, and the same number ties three places together: the first sheet gets r:id
        // rId1, a relationship rId1 and the part xl/worksheets/sheet1.xml.
        ++n;
        const QByteArray id = "rId" + QByteArray::number(n);
        // The name is not escaped, so it must not hold &, < or a double quote.
        workbook += "<sheet name=\"" + name.toUtf8() + "\" sheetId=\"" + QByteArray::number(n) +
                    "\" r:id=\"" + id + "\"/>";
        rels += "<Relationship Id=\"" + id +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet" +
                QByteArray::number(n) + ".xml\"/>";
        parts.emplace_back(QStringLiteral("xl/worksheets/sheet%1.xml").arg(n),
                           "<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>" + data +
                               "</sheetData></worksheet>");
    }
    // The id ends in a letter, so it cannot clash with the numbered sheet ids.
    rels += "<Relationship Id=\"rIdS\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
            "Target=\"sharedStrings.xml\"/></Relationships>";
    workbook += "</sheets></workbook>";
    parts.emplace_back(QStringLiteral("xl/workbook.xml"), workbook);
    parts.emplace_back(QStringLiteral("xl/_rels/workbook.xml.rels"), rels);
    parts.emplace_back(QStringLiteral("xl/sharedStrings.xml"),
                       "<?xml version=\"1.0\"?><sst " + ns + ">" + sharedStrings + "</sst>");
    return zipOf(parts);
}

QByteArray odsOf(const QByteArray& tables)
{
    const QByteArray content =
        "<?xml version=\"1.0\"?><office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>" +
        tables + "</office:spreadsheet></office:body></office:document-content>";
    return zipOf({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                  {QStringLiteral("content.xml"), content}});
}

} // namespace import::testing
