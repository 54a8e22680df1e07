// A second copy of the program as far as the register goes, for the tests that need a real
// process: it opens the register of a folder and records requests.
//
//   register_copy FOLDER record NAME COUNT   waits for FOLDER/go, then records NAME-1.xls ...
//                                            NAME-COUNT.xls, one transaction each
//   register_copy FOLDER record-and-wait NAME  records NAME.xls, says "recorded" and waits to be killed
#include "reference/identifiertypes.h"
#include "register/sqliteregister.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

namespace
{

request::Request sample(const QString& name, int number)
{
    request::Request r;
    r.organisation = QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA");
    r.requester = QStringLiteral("Marta Quintana");
    r.processor = QStringLiteral("Rolando Fuentes");
    r.packageNumber = number;
    for (int k = 0; k < 30; ++k) {
        request::TDatos d;
        d.Numero = QString::number(k + 1);
        d.Nombre = name;
        d.PrimerApellido = QStringLiteral("Pérez");
        d.Identificador = QStringLiteral("850101%1").arg(10000 + number * 30 + k);
        d.TipoIdentif = reference::kCarneIdentidad;
        d.Documentos = {QStringLiteral("1NACIM")};
        d.CantDoc = 1;
        r.persons.push_back(d);
    }
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    const QString folder = args[1];
    registry::SqliteRegister reg;
    const reference::Result<registry::OpenedRegister> opened = reg.open(folder);
    if (!opened.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.message()));
        return 1;
    }
    const QString name = args[3];
    if (args[2] == QStringLiteral("record") && args.size() == 5) {
        while (!QFileInfo::exists(folder + QStringLiteral("/go")))
            QThread::msleep(1);
        const int count = args[4].toInt();
        for (int n = 1; n <= count; ++n) {
            const QString error =
                reg.record(sample(name, n), QStringLiteral("%1/%2-%3.xls").arg(folder, name).arg(n),
                           QDateTime::currentDateTime(), {})
                    .message();
            if (!error.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
        }
        return 0;
    }
    if (args[2] == QStringLiteral("record-and-wait")) {
        const QString error = reg.record(sample(name, 1), QStringLiteral("%1/%2.xls").arg(folder, name),
                                         QDateTime::currentDateTime(), {})
                                  .message();
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("recorded\n");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    return 2;
}
