#include "platform/sys/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray Content(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

} // namespace

// A file written in pieces takes the target's place only when committed; a writer given up on
// (a failure part-way) leaves the old file and no temporary one beside it.
TEST(AtomicFileWriter, ReplacesTheTargetOnlyWhenCommitted)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.xml"));
    ASSERT_TRUE(sys::WriteFileAtomically(path, "old", 0644));
    {
        sys::TAtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(path, 0644));
        ASSERT_TRUE(writer.Write("ne", 2));
    }
    EXPECT_EQ(Content(path), QByteArray("old"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"export.xml"});

    sys::TAtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(path, 0644));
    ASSERT_TRUE(writer.Write("ne", 2));
    ASSERT_TRUE(writer.Write("w", 1));
    EXPECT_EQ(Content(path), QByteArray("old"));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(Content(path), QByteArray("new"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"export.xml"});
}
