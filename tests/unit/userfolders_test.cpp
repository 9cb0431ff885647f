/*
 * Checks where user folders and program data files are looked for, without touching the real
 * user's folders. The fixture points the two user roots into a temporary directory before each of
 * its tests and withdraws them afterwards. The program data tests have no such redirection: they
 * create real files beside the test program and in the installed data folder, so they must remove
 * what they made.
 */
#include "platform/userfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

class UserFoldersTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        docs = QDir(dir.path()).filePath(QStringLiteral("Documents"));
        data = QDir(dir.path()).filePath(QStringLiteral("share"));
        rz::setUserFolderRootsForTest(docs, data);
    }
    // The roots are set through a free function and so outlast the fixture; left in place, they
    // would name a directory that is deleted with it.
    void TearDown() override { rz::setUserFolderRootsForTest({}, {}); }

    QTemporaryDir dir;
    QString docs;
    QString data;
};

TEST_F(UserFoldersTest, FoldersHaveTheThreeLevelsAndAreCreated)
{
    EXPECT_EQ(rz::documentsFolder(), docs + QStringLiteral("/Vozizorad/Radozir/V_2.0/"));
    EXPECT_EQ(rz::appDataFolder(), data + QStringLiteral("/Vozizorad/Radozir/V_2.0/"));
    QString error;
    ASSERT_TRUE(rz::ensureUserFolders(&error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(rz::documentsFolder()).isDir());
    EXPECT_TRUE(QFileInfo(rz::appDataFolder()).isDir());
    // A second call finds them in place.
    EXPECT_TRUE(rz::ensureUserFolders(&error));
}

TEST_F(UserFoldersTest, FolderThatCannotBeCreatedIsReported)
{
    // A plain file where a folder level belongs blocks it, also for root.
    ASSERT_TRUE(QDir().mkpath(docs));
    QFile blocker(docs + QStringLiteral("/Vozizorad"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_FALSE(rz::ensureUserFolders(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("Vozizorad")));
    // One folder failing does not stop the other: the data folder is made although the call as a
    // whole returns false.
    EXPECT_TRUE(QFileInfo(rz::appDataFolder()).isDir());
}

TEST(ProgramDataFile, FindsFilesBesideTheProgram)
{
    const QString folder = QCoreApplication::applicationDirPath();
    EXPECT_EQ(rz::programFolder(), folder + QLatin1Char('/'));
    const QString name = QStringLiteral("programdatafile_test.tmp");
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(rz::programDataFile(name), QDir(folder).filePath(name));
    file.remove();
    // A file found nowhere is named where it is expected.
    EXPECT_EQ(rz::programDataFile(name), QDir(folder).filePath(name));
}

TEST(ProgramDataFile, InstalledDataFolderWinsOverACopyBesideTheProgram)
{
    // The default install layout: bin/ and share/radozir/ side by side.
    const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/radozir");
    EXPECT_EQ(rz::installedDataFolder(), installed + QLatin1Char('/'));
    // Remembered before mkpath, so that the cleanup removes the folder only if this test made it.
    const bool created = !QFileInfo::exists(installed);
    ASSERT_TRUE(QDir().mkpath(installed));
    const QString name = QStringLiteral("programdatafile_installed_test.tmp");
    QFile stale(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    QFile current(QDir(installed).filePath(name));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    ASSERT_TRUE(current.open(QIODevice::WriteOnly));
    stale.close();
    current.close();
    // Both copies exist here, so the answer shows the order of the search and not just which file
    // was there.
    EXPECT_EQ(rz::programDataFile(name), current.fileName());
    stale.remove();
    current.remove();
    if (created)
        QDir().rmpath(installed);
}

} // namespace
