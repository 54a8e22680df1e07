// .xlsx and .ods: the zip's parts read within one budget of unpacked bytes, their XML streamed.
#include "import/zipworkbook.h"

#include "import/listmessages.h"
#include "import/sheetbuilder.h"
#include "workbook/listworkbook.h"
#include "workbook/spreadsheet.h"

#include <QBuffer>
#include <QDir>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <algorithm>
#include <map>

namespace import
{
namespace
{

// Raised inside the reader with the message that refuses the file, and its kind.
struct Refusal {
    // The kind travels with the message from the throw to the catch in readZipWorkbook, which
    // hands both to refusedList.
    reference::FailureKind kind;
    QString message;
};

using reference::FailureKind;

// Parts are unpacked in steps of this size, so the budget is checked as the data grows and not
// after a whole part is in memory.
constexpr qint64 kChunk = qint64{64} * 1024;

// The parts of a zip, each read whole; every byte read counts against one budget.
class ZipParts
{
  public:
    // m_zip gets the address of m_buffer, so the buffer must have its data before the zip is
    // opened on it.
    ZipParts(const QByteArray& bytes, QString fileName) : m_fileName(std::move(fileName)), m_zip(&m_buffer)
    {
        m_buffer.setData(bytes);
        if (!m_zip.open(QuaZip::mdUnzip))
            throw Refusal{FailureKind::NotAWorkbook,
                          msgDamaged(m_fileName, QStringLiteral("el archivo zip no se puede abrir"))};
    }

    // A hit also makes that entry the zip's current file, which read relies on. Case is ignored,
    // so "XL/Workbook.xml" answers to "xl/workbook.xml".
    bool has(const QString& name) { return m_zip.setCurrentFile(name, QuaZip::csInsensitive); }

    // The part `name` unpacked, or nothing when the zip holds no such part.
    std::optional<QByteArray> read(const QString& name)
    {
        // This call does more than test: it selects the entry that getCurrentFileInfo and
        // QuaZipFile work on below, so nothing may move the current file in between.
        if (!has(name))
            return std::nullopt;
        QuaZipFileInfo64 info;
        if (!m_zip.getCurrentFileInfo(&info))
            throw Refusal{FailureKind::NotAWorkbook,
                          msgDamaged(m_fileName, QStringLiteral("el índice del archivo zip está dañado"))};
        // Tested before the part is opened, so that a password-protected entry is reported as
        // encrypted and not as a damaged part.
        if (info.isEncrypted())
            throw Refusal{FailureKind::Encrypted, msgEncrypted(m_fileName)};
        // Built on the shared QuaZip, this reads the entry selected by has and opens no archive of
        // its own.
        QuaZipFile part(&m_zip);
        if (!part.open(QIODevice::ReadOnly))
            throw Refusal{
                FailureKind::NotAWorkbook,
                msgDamaged(m_fileName, QStringLiteral("la parte «%1» no se puede abrir").arg(name))};
        QByteArray bytes;
        for (;;) {
            // What is left of the budget over the parts read so far. It can't be negative here,
            // because going over it throws at once.
            const qint64 room = kMaxUnpackedBytes - m_unpacked;
            // Asking for one byte more than the room left tells a part that just fits from one
            // that doesn't. With room 0 the read asks for 1 byte: a part already at its end gives
            // nothing and passes, while one more byte takes m_unpacked over the budget.
            QByteArray chunk = part.read(std::min(kChunk, room + 1));
            // An empty chunk means the end of the part or a failed read; the zip error taken after
            // the loop tells them apart.
            if (chunk.isEmpty())
                break;
            m_unpacked += chunk.size();
            if (m_unpacked > kMaxUnpackedBytes)
                throw Refusal{FailureKind::TooLarge, msgTooBig(fileSubject(m_fileName))};
            bytes += chunk;
        }
        // Taken before close, which sets the error anew. The second look after close is needed
        // too, since the checksum of the unpacked data is verified there.
        const bool readFailed = part.getZipError() != UNZ_OK;
        part.close();
        if (readFailed || part.getZipError() != UNZ_OK)
            throw Refusal{FailureKind::NotAWorkbook,
                          msgDamaged(m_fileName, QStringLiteral("la parte «%1» está dañada").arg(name))};
        return bytes;
    }

    const QString& fileName() const { return m_fileName; }

  private:
    QString m_fileName;
    // Must stay declared before m_zip, which holds its address: members are built in this order
    // and destroyed in reverse, so the buffer outlives the zip that reads from it.
    QBuffer m_buffer;
    QuaZip m_zip;
    // Grows over the life of the object and is not reset between parts. Reading the same part
    // twice counts it twice.
    qint64 m_unpacked = 0;
};

// A reader over one XML part that refuses a document type declaration (the only way to declare
// entities) and turns every XML error into the file's refusal.
class PartReader
{
  public:
    // The file name is kept by reference, so the string passed in must outlive the reader; the
    // callers here pass the one held by ZipParts.
    PartReader(const QByteArray& bytes, QString part, const QString& fileName)
        : m_xml(bytes), m_part(std::move(part)), m_fileName(fileName)
    {
    }

    // The next start element, or false at the end of the part.
    bool nextStart()
    {
        // atEnd is also true after an XML error, so a malformed part leaves this loop and is
        // refused by check instead of passing for a part that simply ended.
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            // The declaration comes before the root element, so the part is refused before any of
            // its content reaches a caller.
            if (token == QXmlStreamReader::DTD)
                throw Refusal{FailureKind::NotAWorkbook,
                              msgDamaged(m_fileName, QStringLiteral("la parte «%1» declara entidades, "
                                                                    "que una hoja de cálculo no lleva")
                                                         .arg(m_part))};
            if (token == QXmlStreamReader::StartElement)
                return true;
        }
        check();
        return false;
    }

    // Advances to the next token, refusing a document type declaration; false at the end.
    bool next()
    {
        // Calling again after the end is allowed and gives false. An error left by a direct call
        // on xml(), such as readElementText, is raised here.
        if (m_xml.atEnd()) {
            check();
            return false;
        }
        if (m_xml.readNext() == QXmlStreamReader::DTD)
            throw Refusal{FailureKind::NotAWorkbook,
                          msgDamaged(m_fileName, QStringLiteral("la parte «%1» declara entidades, "
                                                                "que una hoja de cálculo no lleva")
                                                     .arg(m_part))};
        if (m_xml.hasError())
            check();
        // The end of the document is itself a token; it gives false, so loops over next don't see
        // it. As broken XML throws, a loop that waits for an end element can't be cut short
        // unnoticed by a truncated part.
        return !m_xml.atEnd();
    }

    // Call this after using xml() directly: skipCurrentElement and readElementText stop at an
    // error without throwing.
    void check() const
    {
        if (m_xml.hasError())
            throw Refusal{FailureKind::NotAWorkbook,
                          msgDamaged(m_fileName, QStringLiteral("el XML de la parte «%1» está mal formado "
                                                                "en la línea %2")
                                                     .arg(m_part)
                                                     .arg(m_xml.lineNumber()))};
    }

    QXmlStreamReader& xml() { return m_xml; }
    // Compares the local name alone, so "row" matches with or without a prefix, whichever prefix
    // the writer chose.
    bool isStart(QLatin1StringView name) const { return m_xml.isStartElement() && m_xml.name() == name; }
    bool isEnd(QLatin1StringView name) const { return m_xml.isEndElement() && m_xml.name() == name; }
    // Finds the attribute by local name whatever its namespace; the first match wins, and a
    // missing attribute gives a null string. The value is a copy, so it remains usable once the
    // reader moves on.
    QString attribute(QLatin1StringView name) const
    {
        for (const QXmlStreamAttribute& attribute : m_xml.attributes())
            if (attribute.name() == name)
                return attribute.value().toString();
        return QString();
    }

  private:
    QXmlStreamReader m_xml;
    QString m_part;
    const QString& m_fileName;
};

// A number attribute held within [0, kMaxRows + kMaxColumns + 1]: enough to tell "beyond the
// limit" without any arithmetic overflow.
qint64 boundedCount(const QString& text, qint64 fallback)
{
    // Text that is no integer, or one too large for 64 bits, gives the fallback. The fallback is
    // returned unclamped, which lets readStyles pass -1 to mean "no id".
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok)
        return fallback;
    // The ceiling here is 2^40, so adding a few such counts stays far inside 64 bits. A negative
    // count becomes 0.
    return std::clamp<qlonglong>(value, 0, 1LL << 40);
}

// The text a stored number shows: whole numbers below 1e15 with all their digits; a date as a
// date when its format shows one.
QString numberText(const QString& stored, bool date = false, bool dates1904 = false)
{
    // Text that doesn't parse is returned as it was stored. This includes the empty text of a cell
    // without a value, which SheetBuilder::put then drops.
    bool ok = false;
    const double value = stored.trimmed().toDouble(&ok);
    if (!ok)
        return stored;
    // A number outside the days serialDate accepts falls through and is shown as a plain number.
    if (date)
        if (const std::optional<QDate> day = serialDate(value, dates1904))
            return dateText(*day);
    // Qualified because the function of the same name in this unnamed namespace hides the one that
    // takes a double.
    return import::numberText(value);
}

// Puts a cell in the sheet, refusing the file for a cell with data beyond kMaxRows.
void put(SheetBuilder& builder, qint64 row, qint64 column, const QString& text, const QString& fileName)
{
    if (!builder.put(row, column, text))
        throw Refusal{FailureKind::TooLarge, msgTooManyRows(fileSubject(fileName))};
}

// ---- Office Open XML ----

// "BC12" → 55; 0 when the reference names no column or one beyond kMaxColumns.
qint64 columnOfReference(QStringView reference)
{
    // Letters are digits of base 26 running from 1 to 26, with no zero: for "BC12", B gives 2,
    // then C gives 2 * 26 + 3 = 55, and the "1" ends the loop. Lower case counts the same.
    qint64 column = 0;
    for (const QChar c : reference) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        column = column * 26 + (u - u'A' + 1);
        // Stopping here keeps a long run of letters from overflowing. The result is kMaxColumns +
        // 1, a column that SheetBuilder::put drops.
        if (column > kMaxColumns)
            return kMaxColumns + 1;
    }
    return column;
}

// "BC12" → 12; 0 when the reference names no row.
qint64 rowOfReference(QStringView reference)
{
    // Skips the leading letters and parses the rest: for "BC12" `at` stops at 2 and "12" is read.
    // For "BC" the rest is empty and the fallback 0 comes back.
    qsizetype at = 0;
    while (at < reference.size() && reference[at].isLetter())
        ++at;
    return boundedCount(reference.mid(at).toString(), 0);
}

// The number formats of a workbook's styles: the format of each cell style (the "s" of a cell)
// and whether it shows a date.
struct Styles {
    std::vector<bool> dates; // by cell style
    bool dates1904 = false;
    // An absent, non-numeric or out-of-range style index is no date, so the cell's number is shown
    // as a number.
    bool isDate(const QString& style) const
    {
        bool ok = false;
        const qlonglong index = style.toLongLong(&ok);
        return ok && index >= 0 && index < static_cast<qlonglong>(dates.size()) &&
               dates[static_cast<std::size_t>(index)];
    }
};

// Collects the format codes and the format id of each cell style in one pass, and pairs them only
// after the loop, so the order of the two lists in the part doesn't matter. dates1904 is left at
// its default, for the caller to set.
Styles readStyles(const QByteArray& bytes, const QString& part, const QString& fileName)
{
    std::map<std::uint16_t, QString> codes;
    std::vector<qint64> cellFormats;
    PartReader reader(bytes, part, fileName);
    // Elements named xf also occur in other lists of the styles part. A cell's "s" counts
    // positions within cellXfs, so taking an xf from elsewhere would shift every index.
    bool inCellXfs = false;
    while (reader.next()) {
        if (reader.isStart(QLatin1StringView("numFmt"))) {
            const qint64 id = boundedCount(reader.attribute(QLatin1StringView("numFmtId")), -1);
            // The range test keeps the cast exact, and the -1 of a missing id fails it.
            if (id >= 0 && id <= 0xFFFF)
                codes[static_cast<std::uint16_t>(id)] = reader.attribute(QLatin1StringView("formatCode"));
        } else if (reader.isStart(QLatin1StringView("cellXfs"))) {
            inCellXfs = true;
        } else if (reader.isEnd(QLatin1StringView("cellXfs"))) {
            inCellXfs = false;
        } else if (inCellXfs && reader.isStart(QLatin1StringView("xf"))) {
            // Bounds the memory: at 8 bytes an id, the list holds at most kMaxUnpackedBytes.
            // Styles after the cut are missing from the table, so isDate gives false for them.
            if (cellFormats.size() >= static_cast<std::size_t>(kMaxUnpackedBytes / 8))
                break;
            cellFormats.push_back(boundedCount(reader.attribute(QLatin1StringView("numFmtId")), 0));
        }
    }
    Styles styles;
    styles.dates.reserve(cellFormats.size());
    for (const qint64 id : cellFormats) {
        // Clamped before the cast so that a large id doesn't wrap round to a small one: 65550
        // would otherwise become 14.
        const auto format = static_cast<std::uint16_t>(std::min<qint64>(id, 0xFFFF));
        const auto code = codes.find(format);
        styles.dates.push_back(
            workbook::isDateFormat(format, code == codes.end() ? QString() : code->second));
    }
    return styles;
}

// The text of the <t> elements inside the current element (rich text runs joined), leaving out
// phonetic runs; the reader ends on the element's end.
QString runsText(PartReader& reader, QLatin1StringView element)
{
    // The reader must stand on the start of `element`. With runs "Net " and "total" the result is
    // "Net total"; each run's own spaces are kept because nothing is trimmed.
    QString text;
    // Counts the open rPh elements. They hold <t> elements of their own, which would otherwise be
    // added to the text.
    int phonetic = 0;
    bool inText = false;
    while (reader.next()) {
        QXmlStreamReader& xml = reader.xml();
        if (reader.isEnd(element))
            break;
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1StringView("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1StringView("t"))
                inText = true;
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1StringView("rPh"))
                --phonetic;
            else if (xml.name() == QLatin1StringView("t"))
                inText = false;
        } else if (xml.isCharacters() && inText && phonetic == 0) {
            text += xml.text();
        }
    }
    return text;
}

// Cells refer to these strings by position, so an <si> without text still adds an empty string;
// leaving it out would shift the ones after it.
QStringList sharedStrings(const QByteArray& bytes, const QString& part, const QString& fileName)
{
    QStringList strings;
    PartReader reader(bytes, part, fileName);
    while (reader.nextStart())
        if (reader.isStart(QLatin1StringView("si")))
            strings.push_back(runsText(reader, QLatin1StringView("si")));
    return strings;
}

// Walks the sheet in document order, keeping the current row and column for elements that don't
// state theirs. The strings and styles must be complete beforehand, since each cell is turned into
// text on the spot.
ListSheet xlsxSheet(const QByteArray& bytes, const QString& part, const QString& name,
                    const QStringList& strings, const Styles& styles, const QString& fileName)
{
    SheetBuilder builder;
    PartReader reader(bytes, part, fileName);
    qint64 row = 0;
    qint64 column = 0;
    while (reader.nextStart()) {
        if (reader.isStart(QLatin1StringView("row"))) {
            // A row without "r" follows the previous one; starting from 0, the first such row is
            // 1.
            row = boundedCount(reader.attribute(QLatin1StringView("r")), row + 1);
            column = 0;
            continue;
        }
        if (reader.isStart(QLatin1StringView("mergeCell"))) {
            // "A1:F1": the first cell's value shown over the whole range.
            const QStringList ends = reader.attribute(QLatin1StringView("ref")).split(u':');
            // A reference to a single cell has no colon and splits into one piece; there is
            // nothing to merge then.
            if (ends.size() == 2)
                builder.merge(rowOfReference(ends[0]), columnOfReference(ends[0]), rowOfReference(ends[1]),
                              columnOfReference(ends[1]));
            continue;
        }
        if (!reader.isStart(QLatin1StringView("c")))
            continue;
        const QString reference = reader.attribute(QLatin1StringView("r"));
        // A cell without a reference sits one to the right of the last: after "C5" comes column 4.
        // Only the column is taken from the reference; the row is that of the enclosing row
        // element.
        column = reference.isEmpty() ? column + 1 : columnOfReference(reference);
        // Type and style are read now because the loop below moves the reader off the <c> element
        // and its attributes.
        const QString type = reader.attribute(QLatin1StringView("t"));
        const bool dateStyle = styles.isDate(reader.attribute(QLatin1StringView("s")));
        QString stored;
        QString inline_;
        // Uses next and not nextStart, because the end of the cell has to be seen. Elements other
        // than <v> and <is>, such as a formula, add nothing, so a formula cell shows its stored
        // result.
        while (reader.next()) {
            if (reader.isEnd(QLatin1StringView("c")))
                break;
            if (reader.isStart(QLatin1StringView("v")))
                stored = reader.xml().readElementText(QXmlStreamReader::SkipChildElements);
            else if (reader.isStart(QLatin1StringView("is")))
                inline_ = runsText(reader, QLatin1StringView("is"));
        }
        reader.check();
        QString text;
        if (type == u"s") {
            bool ok = false;
            // The stored value is a position in the shared strings. One that is no number or lies
            // outside the list gives an empty text, and the cell is dropped.
            const qsizetype index = stored.trimmed().toLongLong(&ok);
            text = ok && index >= 0 && index < strings.size() ? strings.at(index) : QString();
        } else if (type == u"inlineStr") {
            text = inline_;
        } else if (type == u"b") {
            text = workbook::displayText(stored.trimmed() == u"1");
        } else if (type == u"str" || type == u"e") {
            text = stored;
        } else if (type == u"d") {
            // A date that isoDate can't read is kept as the file stores it, so the cell doesn't
            // lose its content.
            const std::optional<QDate> day = isoDate(stored);
            text = day ? dateText(*day) : stored;
        } else {
            // Takes cells without a type as well as any type not listed above; text that is no
            // number passes through numberText unchanged.
            text = numberText(stored, dateStyle, styles.dates1904);
        }
        put(builder, row, column, text, fileName);
    }
    return builder.take(name);
}

// A relationship target as a part name: relative to the folder of the part that refers to it
// (`folder`, ending in "/"), or absolute from the zip's root.
QString partOfTarget(const QString& target, const QString& folder)
{
    // With folder "xl/", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml",
    // "/xl/styles.xml" becomes "xl/styles.xml" and "../other/a.xml" becomes "other/a.xml". The
    // zip's entries are looked up under names without a leading slash.
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QDir::cleanPath(folder + target);
}

// Reads the workbook for the sheet list and date system, then the relationships that locate the
// other parts, then strings and styles, and last the sheets, which need all of these.
ListReading readXlsx(ZipParts& zip, const QString& workbookName)
{
    const QString& fileName = zip.fileName();
    const std::optional<QByteArray> workbookPart = zip.read(workbookName);
    if (!workbookPart)
        throw Refusal{FailureKind::NotAWorkbook, msgNotAList(fileName)};
    // "xl/workbook.xml" gives the folder "xl/" and the relationships part
    // "xl/_rels/workbook.xml.rels". For a workbook at the zip's root lastIndexOf gives -1 and the
    // folder is empty.
    const qsizetype slash = workbookName.lastIndexOf(u'/');
    const QString folder = workbookName.left(slash + 1);
    const QString relsName =
        folder + QStringLiteral("_rels/") + workbookName.mid(slash + 1) + QStringLiteral(".rels");
    std::vector<std::pair<QString, QString>> sheets; // name, relationship id
    Styles styles;
    {
        PartReader reader(*workbookPart, workbookName, fileName);
        while (reader.nextStart()) {
            if (reader.isStart(QLatin1StringView("workbookPr"))) {
                const QString value = reader.attribute(QLatin1StringView("date1904"));
                styles.dates1904 = value == u"1" || value == u"true";
                continue;
            }
            if (!reader.isStart(QLatin1StringView("sheet")))
                continue;
            QString id;
            // attribute() ignores namespaces, but here the id must be the one from the
            // relationships namespace. Matching on part of its name accepts both the transitional
            // and the strict form of the format.
            for (const QXmlStreamAttribute& attribute : reader.xml().attributes())
                if (attribute.name() == u"id" && attribute.namespaceUri().contains(u"relationships"))
                    id = attribute.value().toString();
            sheets.emplace_back(reader.attribute(QLatin1StringView("name")), id);
        }
    }
    std::map<QString, QString> worksheetTargets;
    // This name and the one for the styles hold unless a relationship gives another. Both parts
    // may be absent: cells then find no shared strings and no date styles.
    QString sharedStringsPart = folder + QStringLiteral("sharedStrings.xml");
    QString stylesPart = folder + QStringLiteral("styles.xml");
    if (const auto rels = zip.read(relsName)) {
        PartReader reader(*rels, relsName, fileName);
        while (reader.nextStart()) {
            if (!reader.isStart(QLatin1StringView("Relationship")))
                continue;
            const QString type = reader.attribute(QLatin1StringView("Type"));
            const QString target = partOfTarget(reader.attribute(QLatin1StringView("Target")), folder);
            // Only the end of the type is compared, as the text before it differs between the
            // transitional and strict forms.
            if (type.endsWith(u"/worksheet"))
                worksheetTargets[reader.attribute(QLatin1StringView("Id"))] = target;
            else if (type.endsWith(u"/sharedStrings"))
                sharedStringsPart = target;
            else if (type.endsWith(u"/styles"))
                stylesPart = target;
        }
    }
    QStringList strings;
    if (const auto part = zip.read(sharedStringsPart))
        strings = sharedStrings(*part, sharedStringsPart, fileName);
    if (const auto part = zip.read(stylesPart)) {
        // readStyles returns a fresh Styles, so the date system found in the workbook part is
        // saved over the assignment and put back.
        const bool dates1904 = styles.dates1904;
        styles = readStyles(*part, stylesPart, fileName);
        styles.dates1904 = dates1904;
    }

    ListReading reading;
    int ordinal = 0;
    for (const auto& [name, id] : sheets) {
        // Counts each sheet listed, even one skipped below, so that the fallback names sheet1.xml,
        // sheet2.xml and so on keep to positions in the workbook.
        ++ordinal;
        const auto target = worksheetTargets.find(id);
        // Without relationships, the sheets lie where every writer puts them.
        const QString part =
            target != worksheetTargets.end()
                ? target->second
                : (worksheetTargets.empty() ? folder + QStringLiteral("worksheets/sheet%1.xml").arg(ordinal)
                                            : QString());
        // Reached when worksheets have relationships but this sheet's id is not among them.
        if (part.isEmpty())
            continue; // a chart sheet or a dialog sheet: no cells
        // A worksheet that is listed but absent refuses the whole file, so the user doesn't get a
        // workbook with a sheet silently left out.
        const std::optional<QByteArray> bytes = zip.read(part);
        if (!bytes)
            throw Refusal{FailureKind::NotAWorkbook,
                          msgDamaged(fileName, QStringLiteral("falta la hoja «%1»").arg(name))};
        reading.sheets.push_back(xlsxSheet(*bytes, part, name, strings, styles, fileName));
    }
    return reading;
}

// ---- OpenDocument ----

constexpr qint64 kMaxSpaces = 1000; // blanks one <text:s> stands for, at most

// The text a cell shows: its paragraphs joined by line breaks, annotations left out. The reader
// ends on the cell's end.
QString odsCellText(PartReader& reader, QStringView element)
{
    QString text;
    int paragraphs = 0;
    // 0 outside a paragraph, 1 directly inside <p>, and one more for each element open within it.
    // In <p>a<span>b</span></p> it goes 1, 2, 1, 0, and text is gathered while it is above 0.
    int depth = 0; // inside a paragraph
    while (reader.next()) {
        QXmlStreamReader& xml = reader.xml();
        // The end counts only outside a paragraph, and is tested before the branch that lowers the
        // depth.
        if (xml.isEndElement() && xml.name() == element && depth == 0)
            break;
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == u"annotation") {
                // Skipped as a whole, since a note holds paragraphs that would otherwise join the
                // cell's text. The skip also consumes the end element, so depth stays as it was.
                xml.skipCurrentElement();
                reader.check();
            } else if (name == u"p" && depth == 0) {
                // The break goes before each paragraph but the first, so the text doesn't end in
                // one.
                if (paragraphs++ > 0)
                    text += u'\n';
                depth = 1;
            } else if (depth > 0) {
                ++depth;
                // Runs of blanks are written as one element with a count, 1 when absent. The clamp
                // keeps a tiny element with a huge count from allocating a huge string.
                if (name == u"s")
                    text +=
                        QString(std::clamp<qint64>(boundedCount(reader.attribute(QLatin1StringView("c")), 1),
                                                   0, kMaxSpaces),
                                u' ');
                else if (name == u"tab")
                    text += u'\t';
                else if (name == u"line-break")
                    text += u'\n';
            }
        } else if (xml.isEndElement()) {
            // Elements opened outside a paragraph were not counted, so their ends must not lower
            // the depth below 0.
            if (depth > 0)
                --depth;
        } else if (xml.isCharacters() && depth > 0) {
            text += xml.text();
        }
    }
    return text;
}

const QByteArray kOdsType = "application/vnd.oasis.opendocument.spreadsheet";
// Templates have the same content part as spreadsheets, so readOds takes both.
const QByteArray kOdsTemplateType = "application/vnd.oasis.opendocument.spreadsheet-template";

// The workbook part of an .xlsx: the part its content types give as a workbook (of a workbook, a
// template or a workbook with macros), or "xl/workbook.xml" when it has no content types; nothing
// for a zip of another kind.
std::optional<QString> xlsxWorkbookPart(ZipParts& zip)
{
    const QString typesPart = QStringLiteral("[Content_Types].xml");
    if (const std::optional<QByteArray> types = zip.read(typesPart)) {
        PartReader reader(*types, typesPart, zip.fileName());
        while (reader.nextStart()) {
            if (!reader.isStart(QLatin1StringView("Override")))
                continue;
            const QString type = reader.attribute(QLatin1StringView("ContentType"));
            // Matched as part of the type; the first entry whose part is really in the zip wins,
            // and one that names an absent part is passed over.
            if (type.contains(u"spreadsheetml.sheet.main+xml") ||
                type.contains(u"spreadsheetml.template.main+xml") ||
                type.contains(u"ms-excel.sheet.macroEnabled.main+xml") ||
                type.contains(u"ms-excel.template.macroEnabled.main+xml")) {
                QString part = reader.attribute(QLatin1StringView("PartName"));
                // Content types name parts from the root with a slash, "/xl/workbook.xml", while
                // the zip's entry is "xl/workbook.xml".
                if (part.startsWith(u'/'))
                    part = part.mid(1);
                if (zip.has(part))
                    return part;
            }
        }
    }
    // Also tried when content types are present but lead to no workbook part in the zip.
    const QString usual = QStringLiteral("xl/workbook.xml");
    if (zip.has(usual))
        return usual;
    return std::nullopt;
}

ListReading readOds(ZipParts& zip)
{
    const QString& fileName = zip.fileName();
    // OpenDocument encryption is recorded in the manifest, not in the zip entry, so ZipParts::read
    // doesn't notice it. Checked before content.xml, whose encrypted bytes would otherwise be
    // refused as malformed XML.
    if (const auto manifest = zip.read(QStringLiteral("META-INF/manifest.xml")))
        if (manifest->contains("encryption-data"))
            throw Refusal{FailureKind::Encrypted, msgEncrypted(fileName)};
    const QString contentPart = QStringLiteral("content.xml");
    const std::optional<QByteArray> content = zip.has(contentPart) ? zip.read(contentPart) : std::nullopt;
    if (!content)
        throw Refusal{FailureKind::NotAWorkbook, msgNotAList(fileName)};

    ListReading reading;
    PartReader reader(*content, contentPart, fileName);
    SheetBuilder builder;
    QString sheetName;
    bool inSheet = false;
    qint64 row = 1;
    while (reader.nextStart()) {
        if (reader.isStart(QLatin1StringView("table"))) {
            if (inSheet)
                continue; // a table inside a cell: none of the sheet's rows
            inSheet = true;
            sheetName = reader.attribute(QLatin1StringView("name"));
            row = 1;
            // The sheet's rows are read to its end below, element by element.
            int depth = 1;
            // depth counts the open elements from the table down, leaving out rows, whose end is
            // consumed by the inner loop. A header group around a row takes it from 1 to 2 and
            // back, and the table's own end takes it to 0.
            while (depth > 0 && reader.next()) {
                if (reader.xml().isEndElement()) {
                    --depth;
                    continue;
                }
                if (!reader.xml().isStartElement())
                    continue;
                if (!reader.isStart(QLatin1StringView("table-row"))) {
                    ++depth;
                    continue;
                }
                const qint64 rows = std::max<qint64>(
                    1, boundedCount(reader.attribute(QLatin1StringView("number-rows-repeated")), 1));
                std::vector<std::pair<qint64, QString>> cells; // first column, text, repeated below
                // Runs parallel to `cells`: the entry at the same index says how many columns that
                // cell fills.
                std::vector<qint64> repeats;
                qint64 column = 1;
                // Each cell is read to its own end by odsCellText and other elements are skipped
                // whole, so the loop stops on the end of this row.
                while (reader.next()) {
                    if (reader.isEnd(QLatin1StringView("table-row")))
                        break;
                    if (!reader.xml().isStartElement())
                        continue;
                    const QStringView name = reader.xml().name();
                    if (name != u"table-cell" && name != u"covered-table-cell") {
                        reader.xml().skipCurrentElement();
                        reader.check();
                        continue;
                    }
                    const qint64 columns = std::max<qint64>(
                        1, boundedCount(reader.attribute(QLatin1StringView("number-columns-repeated")), 1));
                    // The attributes are copied here because odsCellText moves the reader past the
                    // cell's start element.
                    const QString type = reader.attribute(QLatin1StringView("value-type"));
                    const QString value = reader.attribute(QLatin1StringView("value"));
                    const QString dateValue = reader.attribute(QLatin1StringView("date-value"));
                    const qint64 spannedColumns =
                        boundedCount(reader.attribute(QLatin1StringView("number-columns-spanned")), 1);
                    const qint64 spannedRows =
                        boundedCount(reader.attribute(QLatin1StringView("number-rows-spanned")), 1);
                    // The merge is reported before its first cell has been put, so SheetBuilder
                    // must not need the text yet. A cell at row 3, column 2 spanning 3 columns
                    // gives 3, 2 to 3, 4.
                    if (spannedColumns > 1 || spannedRows > 1)
                        builder.merge(row, column, row + std::max<qint64>(spannedRows, 1) - 1,
                                      column + std::max<qint64>(spannedColumns, 1) - 1);
                    // The name is a view into the reader and doesn't last once it advances; this
                    // copy does, and odsCellText compares against it until the cell ends.
                    const QString element = name.toString();
                    QString text = odsCellText(reader, element);
                    // Other types, such as percentages and currencies, keep the text shown in the
                    // cell, as does a date whose value isoDate can't read.
                    if (type == u"float" && !value.isEmpty())
                        text = numberText(value); // every digit, whatever the cell's format shows
                    else if (type == u"date")
                        if (const std::optional<QDate> day = isoDate(dateValue))
                            text = dateText(*day);
                    // Blank cells are not stored but still advance the column, so a long blank
                    // stretch written as one repeated cell costs nothing.
                    if (!text.trimmed().isEmpty() && column <= kMaxColumns) {
                        cells.emplace_back(column, text);
                        repeats.push_back(columns);
                    }
                    // Capped just past the last column: later cells of the row stay out of range
                    // and the sum can't grow without bound.
                    column = std::min<qint64>(column + columns, kMaxColumns + 1);
                }
                // A blank row, however often repeated, only moves the row number on; files may pad
                // a sheet this way far beyond kMaxRows without being refused.
                if (!cells.empty()) {
                    // Repeated rows with data are each a row; beyond the limit the file is refused.
                    for (qint64 copy = 0; copy < rows; ++copy) {
                        // Also bounds the loop: `rows` can be as large as 2^40, but the file is
                        // refused at the first copy past kMaxRows.
                        if (row + copy > kMaxRows)
                            throw Refusal{FailureKind::TooLarge, msgTooManyRows(fileSubject(fileName))};
                        // A cell starting at column 2 and repeated 3 times is put in columns 2, 3
                        // and 4, cut off at kMaxColumns.
                        for (std::size_t k = 0; k < cells.size(); ++k)
                            for (qint64 c = cells[k].first;
                                 c < cells[k].first + repeats[k] && c <= kMaxColumns; ++c)
                                put(builder, row + copy, c, cells[k].second, fileName);
                    }
                }
                // The cap keeps the row number from overflowing, however many large repeats follow
                // one another.
                row = std::min<qint64>(row + rows, 1LL << 41);
            }
            // take leaves the builder empty, so the same one serves the next table.
            reading.sheets.push_back(builder.take(sheetName));
            inSheet = false;
        }
    }
    return reading;
}

} // namespace

ListReading readZipWorkbook(const QByteArray& bytes, const QString& fileName)
{
    // The one place where a Refusal is caught: whatever part of the reading throws it, the caller
    // gets an ordinary ListReading. Other exceptions pass through.
    try {
        ZipParts zip(bytes, fileName);
        // An OpenDocument file names its kind in its first part, "mimetype".
        if (zip.has(QStringLiteral("mimetype"))) {
            // Trimmed because the comparison below is exact and a trailing line break would defeat
            // it.
            const QByteArray mimetype = zip.read(QStringLiteral("mimetype")).value_or(QByteArray()).trimmed();
            if (mimetype == kOdsType || mimetype == kOdsTemplateType)
                return readOds(zip);
            // Text documents and other OpenDocument kinds also have a content.xml; without this
            // test they would reach the last fallback and be read as spreadsheets.
            if (mimetype.startsWith("application/vnd.oasis.opendocument."))
                throw Refusal{FailureKind::NotAWorkbook, msgNotAList(fileName)};
        }
        // An Office Open XML file names its main part in its content types.
        if (const std::optional<QString> main = xlsxWorkbookPart(zip))
            return readXlsx(zip, *main);
        // For an OpenDocument zip whose mimetype part is absent or not recognised. Tried after the
        // .xlsx test, so a workbook part takes precedence.
        if (zip.has(QStringLiteral("content.xml")))
            return readOds(zip);
        throw Refusal{FailureKind::NotAWorkbook, msgNotAList(fileName)};
    } catch (const Refusal& refusal) {
        return refusedList(refusal.kind, refusal.message);
    }
}

} // namespace import
