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
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace workbook;

namespace
{

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened reads as empty bytes. A comparison with known contents thus
    // fails when the file has gone, without a separate check that it exists.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A fatal assertion only leaves this helper, and needs it to return void; the calling test
    // runs on. The file is closed and flushed when the QFile goes out of scope, before the save
    // under test starts.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList entries(const QString& folder)
{
    // Hidden entries are included so that a temporary file whose name starts with a dot is seen
    // too. Sorting by name gives the lists a fixed order to compare.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(SaveAs, SaveRequestWritesAProtectedWorkbookAndReplacesAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("solicitud.xls"));
    // The old bytes are no workbook, so reading the file back below works only if the save has
    // replaced them.
    writeFile(path, "old contents");
    ASSERT_TRUE(saveRequest(writertest::sampleContent(2), path, protectionPassword()).ok());
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("solicitud.xls")});
    const std::unique_ptr<Workbook> read = readXls(readAll(path)).value;
    EXPECT_TRUE(read->WorkSheets(1).ProtectContents());
    // The sample's person with index 1 is the second one and stands in row 7 + 1 = 8.
    EXPECT_EQ(read->WorkSheets(1).text(8, 2), QStringLiteral("Nombre 1"));
}

// A save that cannot be made says why with a kind the caller acts on, and leaves the file that
// was there byte for byte: a missing folder and a file name that is a folder are the system's
// (Io, with its error number), a caller's step that says no stops it (Stopped, nothing to show),
// a content the form cannot hold is the caller's own mistake (Other).
TEST(SaveAs, SaveRequestFailuresCarryTheirKindAndKeepTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString kept = dir.filePath(QStringLiteral("solicitud.xls"));
    writeFile(kept, "previous request");
    // This folder with a workbook's name is the target of the EISDIR case. It stays through the
    // whole loop, so the folder listing names it after every case.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("carpeta.xls")));
    workbook::RequestContent wordCount = writertest::sampleContent(2);
    // The content is well formed except for the second person's count, so the failure comes from
    // filling in the form and not from the file system.
    wordCount.personRows[1][6] = QStringLiteral("dos");
    const auto refuse = [](const QByteArray&) { return false; };
    const struct {
        const char* what;
        workbook::RequestContent content;
        QString file;
        // An empty function stands for a caller without such a step. Only the refusing case sets
        // one; it gets the bytes and answers false, which must stop the save before the file is
        // replaced.
        std::function<bool(const QByteArray&)> beforeCommit;
        reference::FailureKind kind;
        // The error number is filled in for Io failures alone; the other kinds expect 0.
        int systemError;
        QString message;
    } cases[] = {
        {"missing folder",
         writertest::sampleContent(1),
         dir.filePath(QStringLiteral("no/existe/x.xls")),
         {},
         reference::FailureKind::Io,
         ENOENT,
         QStringLiteral("El archivo o la carpeta no existe.")},
        {"name of a folder",
         writertest::sampleContent(1),
         dir.filePath(QStringLiteral("carpeta.xls")),
         {},
         reference::FailureKind::Io,
         EISDIR,
         QStringLiteral("Es una carpeta, no un archivo.")},
        {"the caller's step says no", writertest::sampleContent(1), kept, refuse,
         reference::FailureKind::Stopped, 0, QString()},
        {"more persons than rows",
         writertest::sampleContent(31),
         kept,
         {},
         reference::FailureKind::Other,
         0,
         QStringLiteral("Una solicitud tiene como máximo 30 personas, no 31")},
        {"a count in words",
         wordCount,
         kept,
         {},
         reference::FailureKind::Other,
         0,
         QStringLiteral("«dos» no es un número entero válido")},
    };
    // The cases share one folder, and each checks it right after its own save, so anything left
    // behind is reported under the case that left it. The kept file is also checked where the
    // target was another name. Unlike saveWorkbook, saveRequest returns its failure here and does
    // not throw.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const reference::Result<> saved =
            saveRequest(c.content, c.file, protectionPassword(), c.beforeCommit);
        EXPECT_EQ(saved.kind(), c.kind);
        EXPECT_EQ(saved.failed.systemError, c.systemError);
        EXPECT_EQ(saved.message(), c.message);
        EXPECT_EQ(readAll(kept), "previous request");
        EXPECT_EQ(entries(dir.path()),
                  (QStringList{QStringLiteral("carpeta.xls"), QStringLiteral("solicitud.xls")}));
    }
}

TEST(SaveAs, NameThatIsAFolderRaisesAndKeepsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.xls")));
    // A file inside shows that the folder was neither replaced nor emptied by the failed save.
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
    // The missing folders on the way to the file must not be created either.
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(SaveAs, UnwritableWorkbookKeepsTheExistingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("solicitud.xls"));
    writeFile(path, "previous request");
    Workbook book;
    // A cell text may have at most 32767 characters, so the workbook with 40000 cannot be turned
    // into bytes. The failure has nothing to do with the disk, and the existing file must still
    // survive it.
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
        // The inner block ends this object's life before the final checks, and before
        // QTemporaryDir removes the folder.
        ReadOnlyFolder readOnly(dir.path());
        // Permissions do not hold everyone back, the superuser for one, and then the save would
        // succeed. The skip leaves the whole test, including the checks after the block.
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
    // The order matters: the first workbook is saved while there is room, its bytes are
    // remembered, and only then is the disk filled.
    ASSERT_TRUE(saveRequest(writertest::sampleContent(1), path, protectionPassword()).ok());
    const QByteArray old = readAll(path);
    ASSERT_TRUE(disk.fill(4096));

    // The second request has 30 persons where the first had one, so its bytes differ and a
    // replaced file could not pass for the old one.
    const reference::Result<> saved = saveRequest(writertest::sampleContent(30), path, protectionPassword());
    EXPECT_EQ(saved.kind(), reference::FailureKind::Io);
    EXPECT_EQ(saved.failed.systemError, ENOSPC);
    EXPECT_EQ(saved.message(), QStringLiteral("No queda espacio en el disco."));
    EXPECT_EQ(readAll(path), old);
    // The hidden filler is what fill() left on the disk. Beside it only the old workbook may
    // remain, with no half-written file.
    EXPECT_EQ(entries(disk.path()), (QStringList{QStringLiteral(".filler"), QStringLiteral("old.xls")}));

    QProcess tool;
    // The tool runs as a separate process against the same full disk and the same path, so its
    // exit code and error text are checked as a caller would see them.
    tool.start(QStringLiteral(OSTREVIA_XLS_TOOL),
               {QStringLiteral("sample"), path, QStringLiteral("--persons"), QStringLiteral("30")});
    // The wait is limited to 30 seconds, so a tool that hangs fails the test and does not block
    // the run.
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardError())
                    .contains(QStringLiteral("No queda espacio en el disco")));
    EXPECT_EQ(readAll(path), old);
}
