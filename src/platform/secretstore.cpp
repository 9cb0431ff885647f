/*
 * Seals short texts with libsodium's secretbox under one key kept in a file, and opens them again.
 * Both directions get the key through loadKey, which reads the file once and then relies on the
 * copy in memory; only sealing may create a missing file. haveKey_ is set once key_ holds a usable
 * key, and a failed read or creation wipes key_ and leaves the flag false.
 */
#include "platform/secretstore.h"

#include "platform/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rz
{

namespace
{
constexpr auto kBase64Options = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

SecretStore::SecretStore(const QString& keyFilePath) : keyPath_(keyFilePath)
{
    if (sodium_init() < 0)
        qFatal("libsodium could not be initialised");
    sodium_memzero(key_, sizeof key_);
}

SecretStore::~SecretStore()
{
    sodium_memzero(key_, sizeof key_);
}

bool SecretStore::isSealed(const QByteArray& text)
{
    return text.startsWith(sealedPrefix);
}

bool SecretStore::seal(const QByteArray& plain, QByteArray* sealed)
{
    if (plain.isEmpty()) {
        sealed->clear();
        return true;
    }
    if (!loadKey(true))
        return false;
    // The box holds the nonce, then the tag and ciphertext: 24 + 16 + 5 = 45 bytes for a 5-byte
    // text, or 60 base64 characters after the prefix. A fresh random nonce for each call makes
    // equal texts seal differently.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()), plain.size(), nonce,
                          key_);
    *sealed = QByteArray(sealedPrefix) + box.toBase64(kBase64Options);
    return true;
}

bool SecretStore::open(const QByteArray& sealed, QByteArray* plain)
{
    plain->clear();
    if (!isSealed(sealed))
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(
        sealed.mid(int(strlen(sealedPrefix))), kBase64Options | QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& box = *decoded;
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // The length check keeps the text size below from going negative; a box of exactly 40 bytes
    // has an empty text. A missing key isn't created here, since a new one could not open an old
    // box.
    if (!decoded || box.size() < overhead || !loadKey(false))
        return false;
    QByteArray text(box.size() - overhead, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(text.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   box.size() - crypto_secretbox_NONCEBYTES, nonce, key_) != 0)
        return false;
    *plain = text;
    return true;
}

bool SecretStore::loadKey(bool createWhenMissing)
{
    if (haveKey_)
        return true;
    const QByteArray path = QFile::encodeName(keyPath_);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // Only a missing file leads to a new key. A symbolic link, refused through O_NOFOLLOW, or an
    // unreadable file fails instead, because a new key could not open the texts sealed before.
    if (fd < 0)
        return createWhenMissing && errno == ENOENT && createKey();
    struct stat st {
    };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    // A key that others could read is tightened rather than trusted as is.
    if (ok && (st.st_mode & 077) != 0)
        ok = ::fchmod(fd, 0600) == 0;
    ok = ok && st.st_size == qint64(sizeof key_) && ::read(fd, key_, sizeof key_) == ssize_t(sizeof key_);
    ::close(fd);
    if (!ok) {
        sodium_memzero(key_, sizeof key_);
        qWarning("secret key file %s is unusable", path.constData());
        return false;
    }
    haveKey_ = true;
    return true;
}

bool SecretStore::createKey()
{
    QDir().mkpath(QFileInfo(keyPath_).absolutePath());
    crypto_secretbox_keygen(key_);
    QString error;
    const CreateResult created = createFileAtomically(
        keyPath_, QByteArrayView(reinterpret_cast<const char*>(key_), sizeof key_), &error);
    if (created == CreateResult::Created) {
        haveKey_ = true;
        return true;
    }
    // This key is not the one on disk, so nothing may be sealed with it. Passing false below keeps
    // loadKey from calling back here.
    sodium_memzero(key_, sizeof key_);
    // Another instance has just made the key: use that one.
    if (created == CreateResult::AlreadyExists)
        return loadKey(false);
    qWarning("no secret key: %s", qPrintable(error));
    return false;
}

} // namespace rz
