// The synthetic requests of the register's benchmarks: 10,000 requests of 30 persons, with
// names, surnames, identity cards and passports spread as in years of an office's work.
#pragma once

#include "reference/identifiertypes.h"
#include "request/request.h"

#include <QStringList>

namespace benchdata
{

inline constexpr int kRequests = 10000;
inline constexpr int kPersons = 30;

inline const QStringList kNames = {"María",  "José",      "Juan Carlos", "Ana",     "Luis",   "Yanet",
                                   "Rosa",   "Pedro",     "Yusimí",      "Ernesto", "Dayana", "Raúl",
                                   "Carmen", "Alejandro", "Odalys",      "Félix",   "Lázaro", "Niurka",
                                   "Osmany", "Marlene",   "Reinaldo"};
inline const QStringList kSurnames = {
    "Pérez",      "González",   "Rodríguez", "Fernández", "López",   "Martínez", "Sánchez",    "Díaz",
    "Hernández",  "García",     "Álvarez",   "Núñez",     "Ramírez", "Torres",   "Castillo",   "Villalobos",
    "Echevarría", "Quintana",   "Cabrera",   "Morales",   "Rivero",  "Acosta",   "Betancourt", "Zamora",
    "Valdés",     "Companioni", "Llanes",    "Ortega",    "Suárez",  "Iglesias"};
inline const QStringList kOrganisations = {
    "DIRECCIÓN PROVINCIAL DE CULTURA", "MINISTERIO DE EDUCACIÓN SUPERIOR",
    "INSTITUTO SUPERIOR DE CERÁMICA ARTÍSTICA DEL VALLE", "UNIVERSIDAD DE CIENCIAS MÉDICAS"};

// The person k of the whole register: identity cards mostly, one in ten a Cuban passport.
inline request::TDatos syntheticPerson(int k)
{
    request::TDatos d;
    d.Numero = QString::number(1 + k % 5000);
    d.Nombre = kNames[k % kNames.size()];
    d.PrimerApellido = kSurnames[(k / 7) % kSurnames.size()];
    d.SegundoApellido = kSurnames[(k / 3 + 11) % kSurnames.size()];
    if (k % 10 == 3) {
        d.Identificador =
            QStringLiteral("%1%2").arg(QChar(u'A' + k % 3)).arg(k % 1000000, 6, 10, QLatin1Char('0'));
        d.TipoIdentif = reference::kPasaporteCubano;
    } else {
        d.Identificador = QStringLiteral("%1").arg(50010100000LL + k * 37LL, 11, 10, QLatin1Char('0'));
        d.TipoIdentif = reference::kCarneIdentidad;
    }
    d.Documentos = {QStringLiteral("2NACIM"), QStringLiteral("1ANTPEN")};
    if (k % 4 == 0)
        d.Documentos << QStringLiteral("1TITUNI");
    d.CantDoc = d.Documentos.size() + 1;
    d.Observaciones = k % 9 == 0 ? QStringLiteral("Trae el original y dos copias") : QString();
    d.Comparece = k % 2 == 0;
    return d;
}

inline request::Request syntheticRequest(int n)
{
    request::Request r;
    r.organisation = kOrganisations[n % kOrganisations.size()];
    r.requester = QStringLiteral("Marta Elena Quintana Ruiz");
    r.processor = QStringLiteral("Rolando Fuentes Abreu");
    r.packageNumber = 1 + n % 1000;
    r.packageYear = 2016 + n / 1000;
    for (int k = 0; k < kPersons; ++k)
        r.persons.push_back(syntheticPerson(n * kPersons + k));
    return r;
}

} // namespace benchdata
