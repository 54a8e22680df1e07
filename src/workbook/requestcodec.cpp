// The request codec: the form's cells read into a Request and a Request written on the form.
#include "workbook/requestcodec.h"

#include "reference/atomicfile.h"
#include "reference/wholefile.h"
#include "reference/wholenumber.h"
#include "workbook/biff/limits.h"
#include "workbook/requestlayout.h"
#include "workbook/xlsformat.h"

#include <cerrno>

namespace workbook
{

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

// The request on a sheet that gives the text of its cells (a Worksheet, or SheetValues).
template <class Sheet> Request requestOn(const Sheet& sheet)
{
    Request request;
    request.organisation = upperLetters(textAt(sheet, layout::kOrganisation));
    request.studyDocuments = truthValue(textAt(sheet, layout::kStudyFlag));
    RemarkLines remarks([&sheet](int row) { return sheet.text(row, layout::kRemarkColumn); });
    for (int row = layout::kFirstPersonRow; row <= biff::kMaxRows; ++row) {
        RequestPerson person;
        person.nombre = sheet.text(row, layout::kNameColumn);
        if (person.nombre.isEmpty())
            break;
        person.numero = sheet.text(row, layout::kNumeroColumn);
        person.primerApellido = sheet.text(row, layout::kFirstSurnameColumn);
        person.segundoApellido = sheet.text(row, layout::kSecondSurnameColumn);
        person.identificador = sheet.text(row, layout::kIdentifierColumn);
        person.documentos = sheet.text(row, layout::kDocumentsColumn);
        person.count = reference::toInt32(sheet.text(row, layout::kCountColumn)).value_or(0);
        person.remark = remarks.takeFor(person.numero).value_or(QString());
        request.persons.push_back(std::move(person));
    }
    request.requester = textAt(sheet, layout::kRequester);
    request.olderRemarkLayout = remarks.processorCellTaken();
    // In the older layout A51 holds a remark line, not the processor's name.
    if (!request.olderRemarkLayout)
        request.processor = textAt(sheet, layout::kProcessor);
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

Request readRequestSheet(const Worksheet& sheet)
{
    return requestOn(sheet);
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
    reference::ReadOutcome file = reference::readWholeFile(fileName, kMaxRequestFileBytes);
    RequestFile read;
    if (file.ok)
        read.bytes = std::move(file.bytes);
    else if (file.systemError == EFBIG) // judged by its size, not refused as unreadable
        read.refusal = notAWorkbook(fileName, tooLargeForARequest());
    else
        read.refusal = unreadable(fileName, reference::reasonSentence(file.reason));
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
    std::optional<SheetValues> sheet;
    try {
        sheet = readFirstSheetValues(bytes, layout::kPersonColumns);
    } catch (const WorkbookError& error) {
        reading.refusal = notAWorkbook(fileName, error.message());
        return reading;
    }
    reading.refusal = refusalOfFirstSheet(sheet ? &*sheet : nullptr, password, fileName);
    if (reading.refusal)
        return reading;
    reading.request = requestOn(*sheet);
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

RequestContent requestContent(const Request& request, int packageNumber, const QString& dateText)
{
    RequestContent content;
    content.organisation = request.organisation;
    content.studyDocuments = request.studyDocuments;
    content.packageNumber = packageNumber;
    content.dateText = dateText;
    content.requester = request.requester;
    content.processor = request.processor;
    for (const RequestPerson& person : request.persons) {
        content.personRows.push_back({person.numero, person.nombre, person.primerApellido,
                                      person.segundoApellido, person.identificador, person.documentos,
                                      QString::number(person.count)});
        if (!person.remark.isEmpty())
            content.remarkLines << remarkLine(person.numero, person.remark);
    }
    return content;
}

QByteArray requestBytes(const Request& request, int packageNumber, const QString& dateText,
                        const QString& password)
{
    return requestWorkbookBytes(requestContent(request, packageNumber, dateText), password);
}

} // namespace workbook
