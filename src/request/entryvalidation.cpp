// Judging the person editors: folio or relation, names, identifier by type, documents; key filters.
#include "entryvalidation.h"

#include "documentlist.h"
#include "reference/catalog.h"
#include "reference/identifiertypes.h"
#include "reference/wholenumber.h"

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

constexpr std::int64_t kMaxCarne = 99123199999;
constexpr int kMaxFolio = 9999;

FieldResult fail(const QString& message)
{
    return {QString(), message};
}

bool startsWithCubanSeries(const QString& identifier)
{
    return !identifier.isEmpty() &&
           (identifier.front() == u'A' || identifier.front() == u'B' || identifier.front() == u'C');
}

// Each rule judges only an identifier that reads as a number; other texts pass.
bool carneIsWrong(const QString& identifier)
{
    const auto value = reference::toInt64(identifier);
    return value && (*value < 0 || *value > kMaxCarne || identifier.size() != 11);
}

bool facturaIsWrong(const QString& identifier)
{
    const auto value = reference::toInt32(identifier);
    return value && (*value < 0 || identifier.size() < 4 || identifier.size() > 6);
}

bool pasaporteCubanoIsWrong(const QString& identifier)
{
    if (identifier.size() != 7 || !startsWithCubanSeries(identifier))
        return true;
    const auto value = reference::toInt32(identifier.mid(1, 6));
    return value && *value < 0;
}

} // namespace

FieldResult obtenerNumero(const QString& folio, bool comparece, const QString& relation)
{
    if (folio.isEmpty())
        return comparece ? fail(kMsgFolioVacio) : FieldResult{relation, QString()};
    if (!comparece)
        return fail(kMsgMarcarComparecencia);
    const auto value = reference::toInt32(folio);
    if (!value)
        return fail(kMsgFolioIncorrecto);
    if (*value <= 0)
        return fail(kMsgFolioMayorQueCero);
    if (*value > kMaxFolio)
        return fail(kMsgFolioCuatroDigitos);
    return {folio, QString()};
}

FieldResult obtenerIdentificador(const QString& type, const QString& identifier)
{
    if (identifier.isEmpty())
        return fail(kMsgIdentificadorVacio);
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
    const FieldResult numero = obtenerNumero(editors.folio, editors.comparece, editors.relation);
    if (!numero.ok())
        return {std::nullopt, numero.error};
    datos.Numero = numero.value;
    datos.Comparece = editors.comparece;
    if (editors.nombre.isEmpty())
        return {std::nullopt, kMsgNombreVacio};
    datos.Nombre = editors.nombre;
    if (editors.primerApellido.isEmpty())
        return {std::nullopt, kMsgPrimerApellidoVacio};
    datos.PrimerApellido = editors.primerApellido;
    datos.SegundoApellido = editors.segundoApellido;
    const FieldResult identificador = obtenerIdentificador(editors.tipo, editors.identificador);
    if (!identificador.ok())
        return {std::nullopt, identificador.error};
    datos.Identificador = identificador.value;
    if (!reference::Verificar(listaIdentif, editors.tipo))
        return {std::nullopt, kMsgTipoIdentificador};
    datos.TipoIdentif = editors.tipo;
    const std::optional<TCantDoc> documentos = collectDocuments(editors.documentItems);
    if (!documentos)
        return {std::nullopt, kMsgDebeHaberDocumento};
    datos.Documentos = documentos->Lista;
    datos.CantDoc = documentos->Cantidad;
    datos.Observaciones = editors.observaciones;
    return {datos, QString()};
}

QString folioKeyRefusal(QChar c, bool relationLocked)
{
    constexpr char16_t kBackspace = 8;
    if (relationLocked && c.unicode() != kBackspace)
        return kMsgFolioAsignado;
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
        return kMsgSoloDigitos;
    return QString();
}

QString nameKeyRefusal(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9' ? kMsgSoloLetras : QString();
}

QString ObtenerTipoIdentif(const QString& identifier)
{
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
