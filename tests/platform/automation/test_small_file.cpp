/*
 * Tests readSmallRegularFile, which returns a file's bytes only for a regular file no larger than
 * the given limit and otherwise fills a SmallFileError with a reason and whether the path was
 * simply missing. The second test puts FIFOs in place of both platform files and checks that the
 * registry loader returns an empty registry while the client-state loader throws an AppError
 * naming the file, neither of them waiting on the pipe.
 */
#include "AppError.h"
#include "SmallFile.h"
#include "TempPlatformFolder.h"
#include "elosim/EloClientState.h"
#include "registry/RegistryFile.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

// The two configuration files of the platform folder are read before any
// window appears: whatever stands in their place must not block the tool or
// fill its memory.
TEST(SmallFile, OnlyRegularFilesUpToTheLimitAreRead)
{
    TempPlatformFolder folder;
    const QString fifo = folder.filePath(QStringLiteral("fifo"));
    // Opening a FIFO for reading blocks until a writer appears, so reading it would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    folder.write(QStringLiteral("small"), "abc");
    // 2049 bytes, one over the limit of 2048 used in the loop below.
    folder.write(QStringLiteral("big"), QByteArray(2049, 'x'));

    struct Case
    {
        QString path;
        bool read;
        bool missing;
    };
    const Case cases[] = {
        {folder.filePath(QStringLiteral("small")), true, false},
        {fifo, false, false},
        {folder.path(), false, false},
        {folder.filePath(QStringLiteral("big")), false, false},
        {folder.filePath(QStringLiteral("none")), false, true},
    };
    for (const Case &c : cases) {
        SmallFileError error;
        const auto data = readSmallRegularFile(c.path, 2048, &error);
        EXPECT_EQ(data.has_value(), c.read) << qPrintable(c.path);
        if (!c.read) {
            EXPECT_EQ(error.missing, c.missing) << qPrintable(c.path);
            EXPECT_FALSE(error.reason.isEmpty()) << qPrintable(c.path);
        }
    }
    // A limit equal to the file's size still reads it, and the error pointer may be null.
    EXPECT_EQ(*readSmallRegularFile(folder.filePath(QStringLiteral("small")), 3, nullptr), QByteArray("abc"));
}

TEST(SmallFile, AFifoInPlaceOfEitherPlatformFileIsRefusedWithoutWaiting)
{
    TempPlatformFolder folder;
    for (const char *name : {"registry.reg", "elo-client.json"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QString::fromLatin1(name))).constData(), 0600), 0);

    // The registry loader does not throw here; it yields a registry without even the top-level
    // key.
    EXPECT_FALSE(RegistryFile::load(folder.filePath(QStringLiteral("registry.reg")))
                     .hasKey(QStringLiteral("HKEY_CURRENT_USER")));
    try {
        EloClientState::load(folder.filePath(QStringLiteral("elo-client.json")));
        FAIL() << "a FIFO was read as the client's state";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("elo-client.json"))) << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains(QStringLiteral("keine gewöhnliche Datei"))) << qPrintable(e.message());
    }
}
