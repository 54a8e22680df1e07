// Reading a whole file: the bytes, or the system's reason with a kind that tells a file too large
// for its reader apart from one the system cannot read.
#include "reference/wholefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

using reference::FailureKind;

TEST(WholeFile, ReadsTheBytesOrSaysWhyWithAKind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString small = dir.filePath(QStringLiteral("ten.txt"));
    {
        // Closing at the end of the block puts all ten bytes on disk before any case reads them.
        QFile file(small);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0123456789");
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    struct Case {
        const char* name;
        QString path;
        // The limit is inclusive and -1 means none: the ten-byte file passes with 10 and is
        // refused with 9.
        qsizetype maxBytes;
        FailureKind kind;
        // Holds an errno value, 0 on success. A file over the caller's limit reports EFBIG,
        // although the system itself can read it, as the case without a limit shows.
        int systemError;
        QString message;
    };
    const Case cases[] = {
        {"within the limit", small, 10, FailureKind::None, 0, QString()},
        {"no limit", small, -1, FailureKind::None, 0, QString()},
        {"over the limit", small, 9, FailureKind::TooLarge, EFBIG,
         QStringLiteral("el archivo es demasiado grande")},
        {"missing", dir.filePath(QStringLiteral("absent.txt")), -1, FailureKind::Io, ENOENT,
         QStringLiteral("el archivo o la carpeta no existe")},
        {"a folder", dir.filePath(QStringLiteral("folder")), -1, FailureKind::Io, EISDIR,
         QStringLiteral("es una carpeta, no un archivo")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case checks all the parts of the result together, so a success must carry no
        // message and no error number.
        const reference::Result<QByteArray> read = reference::readWholeFile(c.path, c.maxBytes);
        EXPECT_EQ(read.ok(), c.kind == FailureKind::None);
        EXPECT_EQ(read.kind(), c.kind);
        EXPECT_EQ(read.failed.systemError, c.systemError);
        EXPECT_EQ(read.message(), c.message);
        // A failure hands back no bytes, not even the first nine of the file that is over the
        // limit.
        EXPECT_EQ(read.value, read.ok() ? QByteArray("0123456789") : QByteArray());
    }
}
