/*
 * Checks that sealed text opens again with the same key, that altered or foreign text does not,
 * and how the key file comes about. The key is made when the first non-empty text is sealed, so
 * the tests call seal() before they look at the file. Success is the bool result, and the text
 * comes back through the pointer.
 */
#include "platform/secretstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

// Returns the permission bits only. A path that cannot be examined gives 0, which never equals the
// 0600 expected below.
unsigned modeOf(const QString& path)
{
    struct stat info {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

class SecretStoreTest : public ::testing::Test
{
  protected:
    // The data folder does not exist at the start, so the store has to create it along with the
    // key.
    QString keyPath() const { return QDir(dir.path()).filePath("data/gtws.key"); }
    QTemporaryDir dir;
};

TEST_F(SecretStoreTest, SealedTextOpensToThePlainTextAndHidesIt)
{
    rz::SecretStore store(keyPath());
    QByteArray sealed, plain;
    ASSERT_TRUE(store.seal("s3cret pass\xe9", &sealed));
    EXPECT_TRUE(rz::SecretStore::isSealed(sealed));
    EXPECT_FALSE(sealed.contains("s3cret"));
    // Sealed text is stored as a value on one line of an INI file, so it must hold neither a line
    // end nor an equals sign.
    EXPECT_FALSE(sealed.contains('\n'));
    EXPECT_FALSE(sealed.contains('='));
    ASSERT_TRUE(store.open(sealed, &plain));
    EXPECT_EQ(plain, "s3cret pass\xe9");

    // A second store reads the key from its file.
    rz::SecretStore later(keyPath());
    ASSERT_TRUE(later.open(sealed, &plain));
    EXPECT_EQ(plain, "s3cret pass\xe9");
}

TEST_F(SecretStoreTest, KeyFileIsCreatedReadableByItsOwnerOnly)
{
    rz::SecretStore store(keyPath());
    QByteArray sealed;
    ASSERT_TRUE(store.seal("x", &sealed));
    EXPECT_EQ(modeOf(keyPath()), 0600u);
    EXPECT_EQ(QFileInfo(keyPath()).size(), 32);
}

TEST_F(SecretStoreTest, LooseKeyFileIsTightened)
{
    {
        // Makes the key and lets this store go, so that the next one has to start from the file.
        rz::SecretStore store(keyPath());
        QByteArray sealed;
        ASSERT_TRUE(store.seal("x", &sealed));
    }
    // 0644 lets group and others read the key; the next use must bring it back to 0600.
    ASSERT_EQ(::chmod(QFile::encodeName(keyPath()).constData(), 0644), 0);
    rz::SecretStore store(keyPath());
    QByteArray sealed;
    ASSERT_TRUE(store.seal("x", &sealed));
    EXPECT_EQ(modeOf(keyPath()), 0600u);
}

TEST_F(SecretStoreTest, EmptyTextStaysEmptyWithoutAKey)
{
    rz::SecretStore store(keyPath());
    // Starts out filled to show that the output is really cleared. Empty text needs no key, so
    // none is created.
    QByteArray sealed = "old";
    ASSERT_TRUE(store.seal("", &sealed));
    EXPECT_TRUE(sealed.isEmpty());
    EXPECT_FALSE(QFile::exists(keyPath()));
}

TEST_F(SecretStoreTest, ForeignAlteredOrUnsealedTextsDoNotOpen)
{
    rz::SecretStore store(keyPath());
    // The junk shows that a failed open() empties its output.
    QByteArray sealed, plain = "junk";
    ASSERT_TRUE(store.seal("password", &sealed));

    rz::SecretStore other(QDir(dir.path()).filePath("other.key"));
    QByteArray otherSealed;
    ASSERT_TRUE(other.seal("password", &otherSealed));
    EXPECT_FALSE(store.open(otherSealed, &plain));
    EXPECT_TRUE(plain.isEmpty());

    QByteArray altered = sealed;
    // Picks a letter that differs from the one present, so the text changes whatever it held.
    altered[altered.size() - 3] = altered[altered.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(store.open(altered, &plain));
    // The last three fail for their form: no prefix, characters after the prefix that are no
    // sealed text, and a prefix with nothing behind it.
    EXPECT_FALSE(store.open("bdf", &plain));
    EXPECT_FALSE(store.open(QByteArray(rz::SecretStore::sealedPrefix) + "@@", &plain));
    EXPECT_FALSE(store.open(QByteArray(rz::SecretStore::sealedPrefix), &plain));
}

TEST_F(SecretStoreTest, NoKeyCanBeMadeInAFolderThatCannotExist)
{
    QFile blocker(QDir(dir.path()).filePath("data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    rz::SecretStore store(keyPath());
    QByteArray sealed = "unchanged";
    EXPECT_FALSE(store.seal("password", &sealed));
    // A failed seal() leaves its output alone, unlike a failed open(), which clears it.
    EXPECT_EQ(sealed, "unchanged");
}

} // namespace
