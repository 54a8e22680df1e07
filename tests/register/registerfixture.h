// Requests to record and a register in a temporary folder, for the register's tests.
#pragma once

#include "reference/identifiertypes.h"
#include "register/sqliteregister.h"
#include "request/request.h"
#include "support/postgresserver.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace registertest
{

// A person with the fields a typed record has.
inline request::TDatos person(const QString& nombre, const QString& primer, const QString& segundo,
                              const QString& identificador, const QString& tipo,
                              const QStringList& documentos = {QStringLiteral("2NACIM"),
                                                               QStringLiteral("1ANTPEN")})
{
    request::TDatos d;
    d.Numero = QStringLiteral("12");
    d.Nombre = nombre;
    d.PrimerApellido = primer;
    d.SegundoApellido = segundo;
    d.Identificador = identificador;
    d.TipoIdentif = tipo;
    d.Documentos = documentos;
    d.CantDoc = 3;
    d.Comparece = true;
    return d;
}

inline request::Request requestOf(int number, std::vector<request::TDatos> persons, int year = 0)
{
    request::Request r;
    r.organisation = QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA");
    r.requester = QStringLiteral("Marta Quintana");
    r.processor = QStringLiteral("Rolando Fuentes");
    r.persons = std::move(persons);
    r.packageNumber = number;
    r.packageYear = year;
    return r;
}

inline QDateTime at(int year, int month, int day, int hour = 10)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0));
}

class RegisterFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const reference::Result<registry::OpenedRegister> opened = reg.open(dir.path());
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    }

    QString file(const QString& name) const { return dir.filePath(name); }

    // Records `request` as saved in the file `name` of the temporary folder at `when`; the file is
    // made (empty) when missing, so that the register finds it where it says.
    void record(const QString& name, const request::Request& request, const QDateTime& when)
    {
        if (!QFile::exists(file(name))) {
            QFile made(file(name));
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        }
        const QString error =
            reg.record(request, file(name), when, {1000, when.toMSecsSinceEpoch()}).message();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    QTemporaryDir dir;
    registry::SqliteRegister reg;
};

// The register's engines: an SQLite file in the test's folder, or a fresh database on the test
// program's PostgreSQL server.
enum class Engine { Sqlite, Postgres };

inline void PrintTo(Engine engine, std::ostream* out)
{
    *out << (engine == Engine::Sqlite ? "Sqlite" : "Postgres");
}

inline std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    return ::testing::PrintToString(info.param);
}

// RegisterFixture's requests and files, on the engine of the test's parameter: `reg` is open in
// every test, and another() opens the same register again, as another copy of the program (or
// another clerk's PC) does.
class EngineFixture : public ::testing::TestWithParam<Engine>
{
  protected:
    EngineFixture() : m_owned(make()), reg(*m_owned) {}

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(m_why.isEmpty()) << m_why.toStdString();
        const reference::Result<registry::OpenedRegister> opened = reg.open(dir.path());
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    }

    std::unique_ptr<registry::RequestRegister> another() const
    {
        std::unique_ptr<registry::RequestRegister> other =
            GetParam() == Engine::Sqlite
                ? registry::makeSqliteRegister()
                : registry::makePostgresRegister(pgtest::server().settings(m_database));
        const reference::Result<registry::OpenedRegister> opened = other->open(dir.path());
        EXPECT_TRUE(opened.ok()) << opened.message().toStdString();
        return other;
    }

    QString file(const QString& name) const { return dir.filePath(name); }

    // As RegisterFixture::record.
    void record(const QString& name, const request::Request& request, const QDateTime& when)
    {
        if (!QFile::exists(file(name))) {
            QFile made(file(name));
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        }
        const QString error =
            reg.record(request, file(name), when, {1000, when.toMSecsSinceEpoch()}).message();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    QTemporaryDir dir;

  private:
    std::unique_ptr<registry::RequestRegister> make()
    {
        if (GetParam() == Engine::Sqlite)
            return registry::makeSqliteRegister();
        m_database = pgtest::server().freshDatabase(&m_why);
        return registry::makePostgresRegister(pgtest::server().settings(m_database));
    }

    QString m_why; // why the engine's register could not be made ready
    QString m_database;
    std::unique_ptr<registry::RequestRegister> m_owned;

  protected:
    registry::RequestRegister& reg;
};

// The people found, each as "<package number>:<identifier>", in the order found.
inline QStringList identifiers(const std::vector<registry::PersonHit>& hits)
{
    QStringList list;
    for (const registry::PersonHit& hit : hits)
        list << QStringLiteral("%1:%2").arg(hit.packageNumber).arg(hit.person.Identificador);
    return list;
}

} // namespace registertest
