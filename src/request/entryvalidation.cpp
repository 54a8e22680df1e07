// Judging the person editors: folio or relation, names, identifier by type, documents; key filters.
#include "entryvalidation.h"

#include "documentlist.h"
#include "reference/catalog.h"
#include "reference/identifiertypes.h"
#include "reference/wholenumber.h"

#include <algorithm>

namespace request
{
namespace
{

const QString kMsgFolioVacio = QStringLiteral("El número de folio no puede estar vacío");
const QString kMsgMarcarComparecencia = QStringLiteral("Debe marcar comparecencia");
const QString kMsgFolioIncorrecto = QStringLiteral("El número de folio está incorrecto");
const QString kMsgFolioMayorQueCero = QStringLiteral("El número de folio tiene que ser mayor que cero");
const QString kMsgFolioCuatroDigitos =
    QStringLiteral("El número de folio no puede exceder los cuatro dígitos");
const QString kMsgNombreVacio = QStringLiteral("El nombre no puede estar vacío");
const QString kMsgPrimerApellidoVacio = QStringLiteral("El primer apellido no puede estar vacío");
const QString kMsgIdentificadorVacio = QStringLiteral("El identificador no puede estar vacío");
const QString kMsgCarneIncorrecto = QStringLiteral("El número de CI está incorrecto");
const QString kMsgFacturaIncorrecta = QStringLiteral("El número de factura está incorrecto");
const QString kMsgPasaporteIncorrecto = QStringLiteral("El número de pasaporte está incorrecto");
const QString kMsgTipoIdentificador = QStringLiteral("El tipo de identificador está incorrecto");
const QString kMsgFolioAsignado = QStringLiteral("Su número de folio ya fue asignado ");
const QString kMsgSoloDigitos = QStringLiteral("Solo se pueden insertar dígitos");
const QString kMsgSoloLetras = QStringLiteral("Solo se pueden insertar letras");

constexpr int kMaxFolio = 9999;
constexpr qsizetype kCarneDigits = 11;
constexpr qsizetype kPasaporteDigits = 6;

FieldResult fail(const QString& message)
{
    return {QString(), message};
}

// A refusal's message and the field it is about.
struct Problem {
    // An empty message means no problem, so a default-made Problem stands for success and every
    // refusal needs a text.
    QString message;
    PersonField field = PersonField::None;
    bool found() const { return !message.isEmpty(); }
};

ObtenerDatosResult refuse(const Problem& problem, Refusal kind = Refusal::Other)
{
    return {std::nullopt, problem.message, kind, problem.field};
}

// The folio step's refusal: "Debe marcar comparecencia" is about the box, the others about the
// folio itself.
Problem folioStepProblem(const FieldResult& numero)
{
    return {numero.error, numero.aboutComparece ? PersonField::Comparece : PersonField::Folio};
}

bool isDigit(QChar c)
{
    // Only ASCII digits count: twoDigits and folioProblem subtract '0' from the character, which
    // would give wrong values for the digits of other scripts.
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool allDigits(QStringView text)
{
    // The empty check is needed because all_of holds for an empty range; without it a folio of
    // just "+" would pass as digits.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isDigit);
}

bool hasDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(), isDigit);
}

bool startsWithCubanSeries(const QString& identifier)
{
    return !identifier.isEmpty() &&
           (identifier.front() == u'A' || identifier.front() == u'B' || identifier.front() == u'C');
}

int twoDigits(const QString& text, qsizetype at)
{
    // Does no checking of its own: both positions must exist and hold ASCII digits.
    return (text.at(at).unicode() - u'0') * 10 + (text.at(at + 1).unicode() - u'0');
}

// An identity card begins with the holder's birth date, YYMMDD. The century is not written, so
// 29 February stands in any year.
bool beginsWithADate(const QString& identifier)
{
    static constexpr int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int month = twoDigits(identifier, 2);
    const int day = twoDigits(identifier, 4);
    // The month is checked before it indexes the table. "850229" passes, as February is given 29
    // days, while "850230" and "851301" fail.
    return month >= 1 && month <= 12 && day >= 1 && day <= kDaysInMonth[month - 1];
}

bool carneIsWrong(const QString& identifier)
{
    // The order matters: beginsWithADate reads positions 2 to 5 as digits, so the length and the
    // digits must be settled first.
    return identifier.size() != kCarneDigits || !allDigits(identifier) || !beginsWithADate(identifier);
}

// An invoice number may hold letters: only one that reads as a whole number is judged.
bool facturaIsWrong(const QString& identifier)
{
    // Text that toInt32 does not read is accepted at any length. The length is that of the text,
    // not of the value: "123" is refused as too short and "1234" passes.
    const auto value = reference::toInt32(identifier);
    return value && (*value < 0 || identifier.size() < 4 || identifier.size() > 6);
}

bool pasaporteCubanoIsWrong(const QString& identifier)
{
    // One capital A, B or C and then six digits: "A123456" passes, "a123456" and "D123456" do not.
    return identifier.size() != 1 + kPasaporteDigits || !startsWithCubanSeries(identifier) ||
           !allDigits(QStringView(identifier).mid(1));
}

// A folio is an optional sign and decimal digits; its value is judged by the messages' order.
QString folioProblem(const QString& folio)
{
    QStringView digits(folio);
    const bool negative = digits.startsWith(u'-');
    // Only one sign is taken off, so "+-5" still holds a sign and fails the digit check.
    if (negative || digits.startsWith(u'+'))
        digits = digits.mid(1);
    if (!allDigits(digits))
        return kMsgFolioIncorrecto;
    std::int64_t value = 0;
    // Holding the value at 10000 keeps a folio of any length from overflowing and still leaves it
    // above the limit. The value is judged, not the number of digits: "00012" is 12 and passes.
    for (const QChar c : digits)
        value = std::min<std::int64_t>(value * 10 + (c.unicode() - u'0'), kMaxFolio + 1);
    // The sign is looked at here rather than earlier, so "-5" is told it must be above zero, while
    // "-x" has already been refused as incorrect.
    if (value == 0 || negative)
        return kMsgFolioMayorQueCero;
    if (value > kMaxFolio)
        return kMsgFolioCuatroDigitos;
    return QString();
}

// Steps of ObtenerDatos shared by typed and stored persons: the names, the identifier and its
// type. Keeps the names and the identifier as the request holds them (fieldText); the first
// problem, if any.
Problem judgeNamesAndIdentifier(TDatos& datos, const QStringList& listaIdentif)
{
    // The trimmed texts are written back into `datos` before any check, so a name of blanks alone
    // is refused as empty.
    datos.Nombre = fieldText(datos.Nombre);
    datos.PrimerApellido = fieldText(datos.PrimerApellido);
    datos.SegundoApellido = fieldText(datos.SegundoApellido);
    if (datos.Nombre.isEmpty())
        return {kMsgNombreVacio, PersonField::Nombre};
    if (hasDigit(datos.Nombre))
        return {kMsgSoloLetras, PersonField::Nombre};
    if (datos.PrimerApellido.isEmpty())
        return {kMsgPrimerApellidoVacio, PersonField::PrimerApellido};
    if (hasDigit(datos.PrimerApellido))
        return {kMsgSoloLetras, PersonField::PrimerApellido};
    // The second surname has no check for being empty, so a person may go without one.
    if (hasDigit(datos.SegundoApellido))
        return {kMsgSoloLetras, PersonField::SegundoApellido};
    // The identifier is judged before its type is looked up. With a type that has no rule of its
    // own any identifier that is not empty gets through here, and the lookup below then decides on
    // the type.
    const FieldResult identificador = obtenerIdentificador(datos.TipoIdentif, datos.Identificador);
    if (!identificador.ok())
        return {identificador.error, PersonField::Identificador};
    datos.Identificador = identificador.value;
    if (!reference::Verificar(listaIdentif, datos.TipoIdentif))
        return {kMsgTipoIdentificador, PersonField::TipoIdentif};
    return {};
}

// The documents of a stored person: "Sin Documentos" alone with no count, or entries of the form
// "<count><code>", each of a type of the request's category, whose counts add up to CantDoc.
QString documentsProblem(const TDatos& datos, const RecordRules& rules)
{
    if (datos.Documentos.isEmpty())
        return kMsgDebeHaberDocumento;
    if (datos.Documentos == QStringList{kSinDocumentos})
        return datos.CantDoc == 0 ? QString() : kMsgCantidadDocumentos;
    std::int64_t total = 0;
    for (const QString& entry : datos.Documentos) {
        const TCantDoc parsed = Cant_Doc(entry);
        const QString code = parsed.Lista.value(0);
        const bool known =
            !code.isEmpty() && reference::catalogLineForCode(rules.listaDocs, code, rules.studyDocuments);
        if (!known)
            return kMsgTipoDocumento;
        // Cant_Doc is lenient, so the entry is written again from its parts and compared. "3 AB",
        // "03AB" and "A3B" all parse, but only the exact form "<count><code>" equals its
        // rewriting. A count cut to the 32-bit limit fails the same way.
        if (parsed.Cantidad <= 0 || entry != QString::number(parsed.Cantidad) + code)
            return kMsgCantidadDocumentos;
        total += parsed.Cantidad;
    }
    // The entries "3AB" and "2C" need a CantDoc of 5. The sum is kept in 64 bits, so large counts
    // cannot wrap round to a matching total.
    return total == datos.CantDoc ? QString() : kMsgCantidadDocumentos;
}

} // namespace

QString fieldText(const QString& text)
{
    return text.trimmed();
}

QString oneLine(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The CR of a CR LF pair is dropped, so "a\r\nb" becomes "a b" with one blank. Two line
        // feeds in a row still give two blanks.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue; // the LF that follows makes the one blank
        result += (c == u'\r' || c == u'\n' || c == u'\t') ? QChar(u' ') : c;
    }
    return result;
}

bool compareceForTypedFolio(const QString& folio)
{
    return !fieldText(folio).isEmpty();
}

FieldResult obtenerNumero(const QString& typedFolio, bool comparece, const QString& relation)
{
    const QString folio = fieldText(typedFolio);
    // Without a folio, a person who does not attend takes the relation as number, unchecked; one
    // who attends must have a folio.
    if (folio.isEmpty())
        return comparece ? fail(kMsgFolioVacio) : FieldResult{relation, QString()};
    // The third value sets aboutComparece, by which folioStepProblem points at the box instead of
    // the folio.
    if (!comparece)
        return {QString(), kMsgMarcarComparecencia, true};
    if (const QString problem = folioProblem(folio); !problem.isEmpty())
        return fail(problem);
    // The trimmed text is returned, not its value, so a sign or leading zeros stay: "+12" remains
    // "+12".
    return {folio, QString()};
}

bool isFolioNumber(const QString& numero)
{
    // Looser than folioProblem: it asks only whether the text reads as a 32-bit whole number, not
    // whether it lies between 1 and 9999.
    return reference::toInt32(numero).has_value();
}

FieldResult obtenerIdentificador(const QString& type, const QString& typedIdentifier)
{
    const QString identifier = fieldText(typedIdentifier);
    if (identifier.isEmpty())
        return fail(kMsgIdentificadorVacio);
    // Each type brings its own rule. A type that matches none of the three passes with any
    // identifier that is not empty.
    if (type == reference::kCarneIdentidad && carneIsWrong(identifier))
        return fail(kMsgCarneIncorrecto);
    if (type == reference::kNumeroFactura && facturaIsWrong(identifier))
        return fail(kMsgFacturaIncorrecta);
    if (type == reference::kPasaporteCubano && pasaporteCubanoIsWrong(identifier))
        return fail(kMsgPasaporteIncorrecto);
    return {identifier, QString()};
}

ObtenerDatosResult ObtenerDatos(const PersonEditors& editors, const QStringList& listaIdentif)
{
    TDatos datos;
    // The first problem ends the judging, so the order of the steps decides which message is
    // shown: folio, names, identifier, type, documents.
    const FieldResult numero = obtenerNumero(editors.folio, editors.comparece, editors.relation);
    if (!numero.ok())
        return refuse(folioStepProblem(numero));
    datos.Numero = numero.value;
    datos.Comparece = editors.comparece;
    // The names and the identifier go in as typed; judgeNamesAndIdentifier trims them in place.
    datos.Nombre = editors.nombre;
    datos.PrimerApellido = editors.primerApellido;
    datos.SegundoApellido = editors.segundoApellido;
    datos.Identificador = editors.identificador;
    datos.TipoIdentif = editors.tipo;
    if (const Problem problem = judgeNamesAndIdentifier(datos, listaIdentif); problem.found())
        return refuse(problem);
    // Nothing comes back only for an empty list. It gets its own kind of refusal, so that a caller
    // can tell it from the others.
    const std::optional<TCantDoc> documentos = collectDocuments(editors.documentItems);
    if (!documentos)
        return refuse({kMsgDebeHaberDocumento, PersonField::Documentos}, Refusal::NoDocuments);
    datos.Documentos = documentos->Lista;
    datos.CantDoc = documentos->Cantidad;
    datos.Observaciones = editors.observaciones;
    return {datos, QString(), Refusal::None, PersonField::None};
}

ObtenerDatosResult judgeRecord(const TDatos& stored, const RecordRules& rules)
{
    TDatos datos = stored;
    // A stored person may be marked as not attending and still hold a number. Unless it is one of
    // the relation words, it is judged as a folio below.
    const bool folioKept =
        !datos.Comparece && !datos.Numero.isEmpty() && !kRelationWords.contains(datos.Numero);
    if (datos.Comparece || folioKept) {
        // Passing true skips the "Debe marcar comparecencia" refusal for a kept folio, and makes
        // an attending person with no number fail as an empty folio. The stored Comparece itself
        // is not changed.
        const FieldResult numero = obtenerNumero(datos.Numero, true, QString());
        if (!numero.ok())
            return refuse(folioStepProblem(numero));
        datos.Numero = numero.value;
    }
    if (const Problem problem = judgeNamesAndIdentifier(datos, rules.listaIdentif); problem.found())
        return refuse(problem);
    // documentsProblem gives only a message, so the empty list is tested again to report the same
    // NoDocuments kind as ObtenerDatos.
    if (const QString problem = documentsProblem(datos, rules); !problem.isEmpty())
        return refuse({problem, PersonField::Documentos},
                      datos.Documentos.isEmpty() ? Refusal::NoDocuments : Refusal::Other);
    return {datos, QString(), Refusal::None, PersonField::None};
}

QString folioKeyRefusal(QChar c, bool relationLocked)
{
    constexpr char16_t kBackspace = 8;
    // While the relation holds the field, every key but Backspace is refused, digits included.
    if (relationLocked && c.unicode() != kBackspace)
        return kMsgFolioAsignado;
    const char16_t u = c.unicode();
    // Only the ASCII letters are stopped at the key. Signs, punctuation and accented letters pass,
    // and folioProblem refuses what is wrong once the whole text is judged.
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
        return kMsgSoloDigitos;
    return QString();
}

QString nameKeyRefusal(QChar c)
{
    return isDigit(c) ? kMsgSoloLetras : QString();
}

QString ObtenerTipoIdentif(const QString& identifier)
{
    // The type is guessed from the length, and at 7 characters also from the first one: "A123456"
    // gives the Cuban passport, "X123456" the other one. The text is not trimmed here, so blanks
    // around it count, and the guess does not make the identifier valid: obtenerIdentificador
    // still judges it.
    switch (identifier.size()) {
    case 5:
    case 6:
        return reference::kNumeroFactura;
    case 11:
        return reference::kCarneIdentidad;
    case 7:
        return startsWithCubanSeries(identifier) ? reference::kPasaporteCubano : reference::kOtroPasaporte;
    default:
        return reference::kOtroPasaporte;
    }
}

} // namespace request
