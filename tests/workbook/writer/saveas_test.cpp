// Saving replaces a file only with a complete workbook: failures raise WorkbookError, leave an
// existing file as it was and leave no temporary file behind.
#include "formfixture.h"
#include "support/fullfilesystem.h"
#include "support/readonlyfolder.h"
#include "support/workbookfiles.h"
#include "workbook/protectionpassword.h"
#include "workbook/xlsformat.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace workbook;

namespace
{

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(SaveAs, SaveRequestWritesAProtectedWorkbookAndReplacesAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("solicitud.xls"));
    writeFile(path, "old contents");
    saveRequest(writertest::sampleContent(2), path, protectionPassword());
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("solicitud.xls")});
    const std::unique_ptr<Workbook> read = readXls(readAll(path));
    EXPECT_TRUE(read->WorkSheets(1).ProtectContents());
    EXPECT_EQ(read->WorkSheets(1).text(8, 2), QStringLiteral("Nombre 1"));
}

TEST(SaveAs, NameThatIsAFolderRaisesAndKeepsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.xls")));
    writeFile(dir.filePath(QStringLiteral("taken.xls/inside.txt")), "kept");
    Application app;
    const Workbook& book = writertest::buildForm(app, writertest::sampleContent(1));
    EXPECT_THROW(saveWorkbook(book, dir.filePath(QStringLiteral("taken.xls"))), WorkbookError);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("taken.xls")});
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("taken.xls/inside.txt"))), "kept");
}

TEST(SaveAs, MissingFolderRaises)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Application app;
    const Workbook& book = writertest::buildForm(app, writertest::sampleContent(1));
    EXPECT_THROW(saveWorkbook(book, dir.filePath(QStringLiteral("no/such/folder/x.xls"))), WorkbookError);
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(SaveAs, UnwritableWorkbookKeepsTheExistingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("solicitud.xls"));
    writeFile(path, "previous request");
    Workbook book;
    book.addSheet(QStringLiteral("Hoja1")).Cells(1, 1).setValue(QString(40000, u'x'));
    EXPECT_THROW(saveWorkbook(book, path), WorkbookError);
    EXPECT_EQ(readAll(path), "previous request");
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("solicitud.xls")});
}

TEST(SaveAs, ReadOnlyFolderRaisesAndKeepsTheExistingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("solicitud.xls"));
    writeFile(path, "previous request");
    {
        ReadOnlyFolder readOnly(dir.path());
        if (!readOnly.active())
            GTEST_SKIP() << "this file system cannot make a folder read-only";
        Application app;
        const Workbook& book = writertest::buildForm(app, writertest::sampleContent(1));
        EXPECT_THROW(saveWorkbook(book, path), WorkbookError);
    }
    EXPECT_EQ(readAll(path), "previous request");
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("solicitud.xls")});
}

// A full disk: SaveAs raises with the reason and the workbook already there stays readable;
// the command-line tool says so and exits 2.
TEST(SaveAs, FullDiskRaisesAndKeepsTheExistingWorkbook)
{
    SmallFileSystem disk(48);
    if (!disk.mounted())
        GTEST_SKIP() << "a tmpfs can be mounted only by the superuser; the read-only folder test covers "
                        "failed writes here";
    const QString path = disk.path(QStringLiteral("old.xls"));
    saveRequest(writertest::sampleContent(1), path, protectionPassword());
    const QByteArray old = readAll(path);
    ASSERT_TRUE(disk.fill(4096));

    try {
        saveRequest(writertest::sampleContent(30), path, protectionPassword());
        ADD_FAILURE() << "saving onto a full disk reported success";
    } catch (const WorkbookError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("No queda espacio en el disco."));
    }
    EXPECT_EQ(readAll(path), old);
    EXPECT_EQ(entries(disk.path()), (QStringList{QStringLiteral(".filler"), QStringLiteral("old.xls")}));

    QProcess tool;
    tool.start(QStringLiteral(OSTREVIA_XLS_TOOL),
               {QStringLiteral("sample"), path, QStringLiteral("--persons"), QStringLiteral("30")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardError())
                    .contains(QStringLiteral("No queda espacio en el disco")));
    EXPECT_EQ(readAll(path), old);
}
