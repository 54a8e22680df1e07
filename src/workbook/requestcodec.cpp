// The request codec: the form's cells read into a request::Request and a request::Request written
// on the form.
#include "workbook/requestcodec.h"

#include "reference/atomicfile.h"
#include "reference/wholefile.h"
#include "reference/wholenumber.h"
#include "request/documentlist.h"
#include "request/entryvalidation.h"
#include "workbook/biff/limits.h"
#include "workbook/requestformcells.h"
#include "workbook/requestlayout.h"
#include "workbook/xlsformat.h"

#include <QRegularExpression>

#include <algorithm>

namespace workbook
{

// The request's limits are the form's rows and remark lines.
static_assert(request::kMaxPersons == layout::kPersonRows);
static_assert(request::kRemarkLinesInForm == layout::kRemarkLinesInBlock);

namespace
{

const QString kMsgFormatoIncorrecto = QStringLiteral("El documento no tiene el formato correcto");
const QString kMsgNoSePudoLeer = QStringLiteral("No se pudo leer el documento %1.\n%2");

template <class Sheet> QString textAt(const Sheet& sheet, layout::CellAddress cell)
{
    return sheet.text(cell.row, cell.column);
}

// C2 as the catalog writes it: every letter raised, accented ones included. A file written when
// only A to Z were lowered ("DirecciÓn municipal") reads the same.
QString upperLetters(const QString& text)
{
    return text.toUpper();
}

// E2 as a truth value: a number is true when not zero; otherwise the words True and False in
// any case; anything else is false.
bool truthValue(const QString& text)
{
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    if (isNumber)
        return number != 0;
    return text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString refusalMessage(NotARequest reason, const QString& fileName, const QString& systemReason)
{
    if (reason == NotARequest::Unreadable)
        return kMsgNoSePudoLeer.arg(fileName, systemReason);
    return kMsgFormatoIncorrecto;
}

namespace
{

// C3 as a package number: a whole number, blanks around it allowed; 0 for anything else.
int packageNumberText(const QString& text)
{
    return std::max(0, reference::toInt32(text.trimmed()).value_or(0));
}

// F3 as a date: day, month and year of four digits with any separators of one to five characters
// ("05 / 03 / 2024", "5-3-2024"); invalid for anything else.
QDate saveDateText(const QString& text)
{
    static const QRegularExpression datePattern(
        QStringLiteral("^\\s*(\\d{1,2})\\D{1,5}(\\d{1,2})\\D{1,5}(\\d{4})\\s*$"));
    const QRegularExpressionMatch match = datePattern.match(text);
    if (!match.hasMatch())
        return QDate();
    return QDate(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
}

// The request on a sheet that gives the text of its cells (a Worksheet, or SheetValues), with its
// save date and remark layout when `reading` is given.
template <class Sheet> request::Request requestOn(const Sheet& sheet, RequestReading* reading = nullptr)
{
    request::Request request;
    request.organisation = upperLetters(textAt(sheet, layout::kOrganisation));
    request.studyDocuments = truthValue(textAt(sheet, layout::kStudyFlag));
    RemarkLines remarks([&sheet](int row) { return sheet.text(row, layout::kRemarkColumn); });
    for (int row = layout::kFirstPersonRow; row <= biff::kMaxRows; ++row) {
        request::TDatos person;
        person.Nombre = sheet.text(row, layout::kNameColumn);
        if (person.Nombre.isEmpty())
            break;
        person.Numero = sheet.text(row, layout::kNumeroColumn);
        person.PrimerApellido = sheet.text(row, layout::kFirstSurnameColumn);
        person.SegundoApellido = sheet.text(row, layout::kSecondSurnameColumn);
        person.Identificador = sheet.text(row, layout::kIdentifierColumn);
        // A workbook keeps neither the type of identifier nor "Comparece": the type follows from
        // the identifier, and a person with a folio number attends (one with a relation word, or
        // with neither, does not).
        person.TipoIdentif = request::ObtenerTipoIdentif(person.Identificador);
        person.Comparece = request::isFolioNumber(person.Numero);
        person.Documentos = request::splitSummary(sheet.text(row, layout::kDocumentsColumn));
        person.CantDoc = reference::toInt32(sheet.text(row, layout::kCountColumn)).value_or(0);
        person.Observaciones = remarks.takeFor(person.Numero).value_or(QString());
        request.persons.push_back(std::move(person));
    }
    request.requester = textAt(sheet, layout::kRequester);
    // In the older layout A51 holds a remark line, not the processor's name.
    if (!remarks.processorCellTaken())
        request.processor = textAt(sheet, layout::kProcessor);
    request.packageNumber = packageNumberText(textAt(sheet, layout::kPackageNumber));
    const QDate savedOn = saveDateText(textAt(sheet, layout::kDate));
    request.packageYear = savedOn.isValid() ? savedOn.year() : 0;
    if (reading) {
        reading->savedOn = savedOn;
        reading->olderRemarkLayout = remarks.processorCellTaken();
    }
    return request;
}

} // namespace

RequestRefusal notAWorkbook(const QString& fileName, const QString& detail)
{
    return {NotARequest::NotAWorkbook, refusalMessage(NotARequest::NotAWorkbook, fileName), detail,
            QString()};
}

namespace
{

// Whether a workbook whose first sheet is `sheet` (null when it has none) holds a request that
// `password` opens; the same judgement for the values read for "Abrir" and for a whole worksheet.
template <class Sheet>
std::optional<RequestRefusal> refusalOfFirstSheet(const Sheet* sheet, const QString& password,
                                                  const QString& fileName)
{
    const auto refusal = [&](NotARequest reason, const QString& detail) {
        return RequestRefusal{reason, refusalMessage(reason, fileName), detail, QString()};
    };
    if (!sheet)
        return refusal(NotARequest::NotAWorkbook, QStringLiteral("El libro no tiene ninguna hoja"));
    if (!sheet->ProtectContents())
        return refusal(NotARequest::NotProtected, QStringLiteral("La primera hoja no está protegida"));
    const std::uint16_t verifier = sheet->passwordVerifier();
    if (verifier != 0 && passwordVerifier(password) != verifier)
        return refusal(NotARequest::OtherPassword,
                       QStringLiteral("La primera hoja está protegida con otra contraseña"));
    return std::nullopt;
}

} // namespace

request::Request readRequestSheet(const Worksheet& sheet)
{
    return requestOn(sheet);
}

bool olderRemarkLayout(const Worksheet& sheet)
{
    RequestReading reading;
    requestOn(sheet, &reading);
    return reading.olderRemarkLayout;
}

RequestRefusal emptyFile(const QString& fileName)
{
    return {NotARequest::Empty, refusalMessage(NotARequest::Empty, fileName),
            QStringLiteral("El archivo está vacío"), QString()};
}

RequestRefusal unreadable(const QString& fileName, const QString& systemReason)
{
    return {NotARequest::Unreadable, refusalMessage(NotARequest::Unreadable, fileName, systemReason),
            QString(), systemReason};
}

std::optional<RequestRefusal> firstSheetRefusal(const Worksheet* sheet, const QString& password,
                                                const QString& fileName)
{
    return refusalOfFirstSheet(sheet, password, fileName);
}

QString tooLargeForARequest()
{
    return QStringLiteral("El archivo es demasiado grande para ser una solicitud");
}

std::optional<RequestRefusal> sizeRefusal(qsizetype size, const QString& fileName)
{
    if (size <= kMaxRequestFileBytes)
        return std::nullopt;
    return notAWorkbook(fileName, tooLargeForARequest());
}

RequestFile readRequestFile(const QString& fileName)
{
    reference::Result<QByteArray> file = reference::readWholeFile(fileName, kMaxRequestFileBytes);
    RequestFile read;
    if (file.ok())
        read.bytes = std::move(file.value);
    else if (file.kind() == reference::FailureKind::TooLarge) // judged by its size, not refused as unreadable
        read.refusal = notAWorkbook(fileName, tooLargeForARequest());
    else
        read.refusal = unreadable(fileName, reference::reasonSentence(file.message()));
    return read;
}

RequestReading readRequestBytes(const QByteArray& bytes, const QString& password, const QString& fileName)
{
    RequestReading reading;
    reading.refusal = sizeRefusal(bytes.size(), fileName);
    if (reading.refusal)
        return reading;
    if (bytes.isEmpty()) {
        reading.refusal = emptyFile(fileName);
        return reading;
    }
    const reference::Result<std::optional<SheetValues>> read =
        readFirstSheetValues(bytes, layout::kPersonColumns);
    if (!read.ok()) {
        reading.refusal = notAWorkbook(fileName, read.message());
        return reading;
    }
    const std::optional<SheetValues>& sheet = read.value;
    reading.refusal = refusalOfFirstSheet(sheet ? &*sheet : nullptr, password, fileName);
    if (reading.refusal)
        return reading;
    reading.request = requestOn(*sheet, &reading);
    reading.fileBytes = bytes;
    return reading;
}

RequestReading readRequest(const QString& fileName, const QString& password)
{
    const RequestFile file = readRequestFile(fileName);
    if (file.refusal) {
        RequestReading reading;
        reading.refusal = file.refusal;
        return reading;
    }
    RequestReading reading = readRequestBytes(file.bytes, password, fileName);
    if (reading.refusal)
        reading.fileBytes = file.bytes;
    return reading;
}

namespace
{

// The texts the form's writer puts in the cells of `request`.
RequestContent requestContent(const request::Request& request, const QString& dateText)
{
    RequestContent content;
    content.organisation = request.organisation;
    content.studyDocuments = request.studyDocuments;
    content.packageNumber = request.packageNumber;
    content.dateText = dateText;
    content.requester = request.requester;
    content.processor = request.processor;
    for (const request::TDatos& person : request.persons) {
        content.personRows.push_back({person.Numero, person.Nombre, person.PrimerApellido,
                                      person.SegundoApellido, person.Identificador,
                                      request::documentSummary(person.Documentos),
                                      QString::number(person.CantDoc)});
        if (!person.Observaciones.isEmpty())
            content.remarkLines << remarkLine(person.Numero, person.Observaciones);
    }
    return content;
}

} // namespace

bool sameOnForm(const request::Request& a, const request::Request& b)
{
    const auto onForm = [](const request::Request& r) { return requestContent(r, QString()); };
    const RequestContent first = onForm(a);
    const RequestContent second = onForm(b);
    return first.organisation == second.organisation && first.studyDocuments == second.studyDocuments &&
           first.personRows == second.personRows && first.remarkLines == second.remarkLines &&
           first.requester == second.requester && first.processor == second.processor;
}

void fillRequest(Worksheet& sheet, const request::Request& request, const QString& dateText)
{
    fillRequest(sheet, requestContent(request, dateText));
}

QByteArray requestBytes(const request::Request& request, const QString& dateText, const QString& password)
{
    return requestWorkbookBytes(requestContent(request, dateText), password);
}

reference::Result<> saveRequest(const request::Request& request, const QString& dateText,
                                const QString& fileName, const QString& password,
                                const std::function<bool(const QByteArray&)>& beforeCommit)
{
    return saveRequest(requestContent(request, dateText), fileName, password, beforeCommit);
}

} // namespace workbook
