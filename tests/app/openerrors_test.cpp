// "Abrir" and "Imprimir" on a file the system cannot read: the error box with the system's reason
// in Spanish, kept apart from the format message for files that are read but are no request.
#include "windowfixture.h"

#include "app/dialogs/waitnotice.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

class OpenErrorsTest : public WindowFixture
{
};

TEST_F(OpenErrorsTest, UnreadableFilesShowTheReasonNotTheFormatMessage)
{
    QDir(dir.path()).mkdir(QStringLiteral("carpeta.xls"));
    QFile junk(path(QStringLiteral("texto.xls")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("Nombre;Apellido\n");
    junk.close();
    QFile locked(path(QStringLiteral("cerrado.xls")));
    ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
    locked.close();
    ASSERT_TRUE(locked.setPermissions(QFileDevice::WriteOwner));

    struct Case {
        QString file;
        QString error; // the second line of the error box; empty: the format message instead
    };
    std::vector<Case> cases = {
        {path(QStringLiteral("carpeta.xls")), QStringLiteral("Es una carpeta, no un archivo.")},
        {path(QStringLiteral("borrado.xls")), QStringLiteral("El archivo o la carpeta no existe.")},
        // Reading the first page of a process's memory fails with an input/output error.
        {QStringLiteral("/proc/self/mem"), QStringLiteral("Error de lectura o escritura en el dispositivo.")},
        {path(QStringLiteral("texto.xls")), QString()},
    };
    if (::geteuid() != 0) // root reads whatever the permissions say
        cases.push_back({path(QStringLiteral("cerrado.xls")), QStringLiteral("Permiso denegado.")});

    for (QAction* command : {ui.Abrir1, ui.Imprimir1})
        for (const Case& c : cases) {
            SCOPED_TRACE((command->text() + QLatin1Char(' ') + c.file).toStdString());
            prompts.clear();
            prompts.openNames.push_back(c.file);
            command->trigger();
            if (c.error.isEmpty()) {
                EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
                EXPECT_EQ(prompts.informed,
                          QStringList{QStringLiteral("El documento no tiene el formato correcto")});
            } else {
                EXPECT_TRUE(prompts.informed.isEmpty()) << prompts.informed.join('|').toStdString();
                EXPECT_EQ(
                    prompts.errors,
                    QStringList{QStringLiteral("No se pudo leer el documento %1.\n%2").arg(c.file, c.error)});
            }
            EXPECT_EQ(personCount(), 0);
            EXPECT_FALSE(ui.waitNoticeShown());
            EXPECT_TRUE(prompts.previews.isEmpty());
        }
}
