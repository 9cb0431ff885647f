/*
 * Stops saves at a chosen step, as if the process had been killed there, and checks what is left
 * in the folder. A save writes to a hidden copy, named after the target with a leading dot and
 * ".tmp", and then renames it over the target. The tests set the interruption, let a save fail,
 * look at the copy, clear the interruption and save again. The interruption is set through a free
 * function and not on an object, so it also reaches the saves made inside IniFile and SecretStore,
 * and it stays until it is cleared.
 */
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/secretstore.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace
{

unsigned modeOf(const QString& path)
{
    struct stat info {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

QByteArray readRaw(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class InterruptedSaveTest : public ::testing::Test
{
  protected:
    // Clears the interruption even when an ASSERT has left the test early; otherwise the saves of
    // the next test would be stopped as well.
    ~InterruptedSaveTest() override { rz::setSaveInterruptionForTest({}); }

    QString pathOf(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Every entry of the folder, hidden ones included.
    QStringList entries() const
    {
        // Without QDir::Hidden the leading dot would keep the copies out of this list. Sorting by
        // name gives the comparisons a fixed order.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    void interruptAt(rz::SaveStep stop)
    {
        // The step is captured by value because the function is called long after interruptAt has
        // returned.
        rz::setSaveInterruptionForTest([stop](rz::SaveStep step) { return step == stop; });
    }

    QTemporaryDir dir;
};

TEST_F(InterruptedSaveTest, KilledSaveLeavesOldFileAndOnePrivateCopyThatTheNextSaveRemoves)
{
    // Stopped at TemporaryCreated, the copy is still empty; stopped at BeforeRename, it holds the
    // complete new contents.
    const struct {
        rz::SaveStep step;
        QByteArray copy; // what the leftover copy holds
    } cases[] = {{rz::SaveStep::TemporaryCreated, ""}, {rz::SaveStep::BeforeRename, "Pin=4711\r\n"}};
    for (const auto& c : cases) {
        const QString path = pathOf("gtws.ini");
        ASSERT_TRUE(rz::writeFileAtomically(path, "Pin=1234\r\n", false, nullptr));
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));

        interruptAt(c.step);
        // The copy has a fixed name, so three interrupted saves in a row must still leave one copy
        // and not three.
        for (int run = 0; run < 3; ++run) {
            QString error;
            EXPECT_FALSE(rz::writeFileAtomically(path, "Pin=4711\r\n", false, &error));
            EXPECT_FALSE(error.isEmpty());
        }
        EXPECT_EQ(readRaw(path), "Pin=1234\r\n");
        EXPECT_EQ(entries(), QStringList({".gtws.ini.tmp", "gtws.ini"}));
        EXPECT_EQ(readRaw(pathOf(".gtws.ini.tmp")), c.copy);
        EXPECT_EQ(modeOf(pathOf(".gtws.ini.tmp")), 0600u) << "the copy may hold the PIN";

        rz::setSaveInterruptionForTest({});
        ASSERT_TRUE(rz::writeFileAtomically(path, "Pin=9876\r\n", false, nullptr));
        EXPECT_EQ(readRaw(path), "Pin=9876\r\n");
        EXPECT_EQ(entries(), QStringList{"gtws.ini"});
        // The new file comes from a copy that was 0600, so the mode of the old file, 0644, has to
        // be carried over to it.
        EXPECT_EQ(modeOf(path), 0644u) << "a file that is not secret keeps its mode";
    }
}

TEST_F(InterruptedSaveTest, IniFileSaveCleansUpAfterAnInterruptedOne)
{
    const QString path = pathOf("unnamed.ini");
    rz::IniFile ini(path);
    ini.setOwnerOnly(true);
    ini.writeString("System", "Pin", "1234");
    interruptAt(rz::SaveStep::BeforeRename);
    EXPECT_FALSE(ini.save());
    // There was no earlier file, so the interrupted save leaves only the copy and nothing under
    // the real name.
    EXPECT_EQ(entries(), QStringList{".unnamed.ini.tmp"});

    rz::setSaveInterruptionForTest({});
    ini.writeString("System", "Pin", "5678");
    ASSERT_TRUE(ini.save()) << ini.errorString().toStdString();
    EXPECT_EQ(entries(), QStringList{"unnamed.ini"});
    EXPECT_EQ(readRaw(path), "[System]\r\nPin=5678\r\n");
    EXPECT_EQ(modeOf(path), 0600u);
}

TEST_F(InterruptedSaveTest, FirstKeyCreationKilledLeavesNoKeyAndOneCopyThatIsReplaced)
{
    const QString keyPath = pathOf("gtws.key");
    {
        rz::SecretStore store(keyPath);
        interruptAt(rz::SaveStep::BeforeRename);
        QByteArray sealed;
        // The first seal needs a key and has to store it. It must fail when the key file is not in
        // place, since text sealed with a key that was never saved could not be opened again.
        EXPECT_FALSE(store.seal("password", &sealed));
    }
    EXPECT_EQ(entries(), QStringList{".gtws.key.tmp"});
    EXPECT_EQ(modeOf(pathOf(".gtws.key.tmp")), 0600u);

    rz::setSaveInterruptionForTest({});
    rz::SecretStore store(keyPath);
    QByteArray sealed;
    ASSERT_TRUE(store.seal("password", &sealed));
    EXPECT_EQ(entries(), QStringList{"gtws.key"});
    EXPECT_EQ(modeOf(keyPath), 0600u);
    // This store has only the key file to go by, so opening the text proves that the saved key is
    // the one it was sealed with.
    rz::SecretStore reopened(keyPath);
    QByteArray plain;
    EXPECT_TRUE(reopened.open(sealed, &plain));
    EXPECT_EQ(plain, "password");
}

// A name is removed only if it has the leading dot and ".tmp" and the part between them fits a
// pattern. ".gtws.ini.tmp" holds "gtws.ini", which fits "*.ini"; ".notes.txt.tmp" fits none;
// "gtws.ini" itself fits but is no copy.
TEST_F(InterruptedSaveTest, StartUpSweepRemovesOnlyTheCopiesOfOwnedFiles)
{
    for (const char* name : {".gtws.ini.tmp", ".settings.ini.tmp", ".gtws.key.tmp", ".ISDNModems.dat.tmp",
                             "gtws.ini", ".notes.txt.tmp", ".profile"}) {
        QFile file(pathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    rz::removeInterruptedSaves(dir.path(), {"*.ini", "*.key", "*.dat"});
    EXPECT_EQ(entries(), QStringList({".notes.txt.tmp", ".profile", "gtws.ini"}));
}

TEST_F(InterruptedSaveTest, FailedWriteNamesTheCauseAndLeavesNoCopy)
{
    const QString path = pathOf("settings.ini");
    ASSERT_TRUE(rz::writeFileAtomically(path, "old", false, nullptr));

    QString error;
    const bool saved = withFileSizeLimit(
        4096, [&] { return rz::writeFileAtomically(path, QByteArray(20000, 'x'), false, &error); });

    EXPECT_FALSE(saved);
    // EFBIG is the error of a write past the file size limit. The message must keep that cause and
    // not the result of a later call made while cleaning up.
    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << error.toStdString();
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_EQ(readRaw(path), "old");
    EXPECT_EQ(entries(), QStringList{"settings.ini"});
}

// Every save of this path uses the same copy name, so overlapping saves would write into each
// other's copy or rename it away. Each thread writes 50000 bytes of its own letter, so a mixture
// shows up as a second letter.
TEST_F(InterruptedSaveTest, SavesOfOneFileFromSeveralThreadsTakeTurns)
{
    const QString path = pathOf("gtws.ini");
    std::vector<std::unique_ptr<QThread>> threads;
    std::atomic<int> failures = 0;
    for (char fill = 'a'; fill < 'a' + 6; ++fill)
        threads.emplace_back(QThread::create([&, fill] {
            for (int i = 0; i < 20; ++i)
                if (!rz::writeFileAtomically(path, QByteArray(50000, fill), false, nullptr))
                    ++failures;
        }));
    for (auto& thread : threads)
        thread->start();
    for (auto& thread : threads)
        thread->wait();
    EXPECT_EQ(failures, 0);
    const QByteArray last = readRaw(path);
    ASSERT_EQ(last.size(), 50000);
    EXPECT_EQ(last, QByteArray(50000, last.front()));
    EXPECT_EQ(entries(), QStringList{"gtws.ini"});
}

} // namespace
