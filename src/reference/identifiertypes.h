// The four fixed identifier types, spelled as every comparison in the program expects.
#pragma once

#include <QString>
#include <QStringList>

namespace reference
{

inline const QString kCarneIdentidad = QStringLiteral("Carné de identidad");
inline const QString kPasaporteCubano = QStringLiteral("Pasaporte cubano");
inline const QString kOtroPasaporte = QStringLiteral("Otro pasaporte");
inline const QString kNumeroFactura = QStringLiteral("Número de factura");

// ListaIdentif: the four types in their fixed order.
QStringList identifierTypes();

} // namespace reference
