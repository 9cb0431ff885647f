#pragma once

#include <QByteArray>
#include <QString>

namespace rz
{

// Protects short secrets (user names, passwords) for the current user: each
// value is sealed with libsodium's secretbox under one random key that lives
// in a file readable by its owner only. The sealed text is a single line of
// printable characters that starts with sealedPrefix.
class SecretStore
{
  public:
    static constexpr const char* sealedPrefix = "$sb1$";

    explicit SecretStore(const QString& keyFilePath);
    ~SecretStore();
    SecretStore(const SecretStore&) = delete;
    SecretStore& operator=(const SecretStore&) = delete;

    const QString& keyFilePath() const { return keyPath_; }

    // An empty text stays empty. Creates the key file on first use; false when
    // no key can be had (then nothing is written to *sealed).
    bool seal(const QByteArray& plain, QByteArray* sealed);
    // False for a text that is not sealed, was sealed under another key or was
    // altered; *plain is emptied then.
    bool open(const QByteArray& sealed, QByteArray* plain);

    static bool isSealed(const QByteArray& text);

  private:
    bool loadKey(bool createWhenMissing);
    bool createKey();

    QString keyPath_;
    unsigned char key_[32];
    bool haveKey_ = false;
};

} // namespace rz
