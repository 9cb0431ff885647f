#pragma once

#include "link/gateway.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace rz
{

class IniFile;
class SecretStore;

// One section of gtws.ini as the gateway dialog edits it: every value as text.
// Username and password are plain here; the file holds them sealed.
struct GatewayEntry {
    QByteArray name;
    QByteArray host;
    QByteArray port;
    QByteArray firmwarePort;
    QByteArray username;
    QByteArray password;
    QByteArray file;
    QByteArray phoneNumber;
};

// The gateway list file gtws.ini: one section per gateway, in file order.
// Opened for one operation and released at its end; nothing is cached.
class GatewayListFile
{
  public:
    GatewayListFile(const QString& path, SecretStore& secrets);
    ~GatewayListFile();

    // False when the file exists but cannot be read; a missing file is an empty list.
    bool accessible() const { return accessible_; }

    QList<QByteArray> names() const;
    // Section names match without regard to letter case, as in every INI file.
    bool contains(const QByteArray& name) const;

    // The section as the gateway is made current: host with blanks read as
    // zero digits, ports in 1..65535 or each its own default.
    Gateway readGateway(const QByteArray& name);
    // The section as the gateway dialog shows it.
    GatewayEntry readEntry(const QByteArray& name);
    // The File key, or an empty text when the section has none.
    QByteArray fileOf(const QByteArray& name) const;

    enum class WriteResult { Written, NoSecretKey, NotSaved };
    // Writes the entry's section (new keys in the order Host, Port, FPort,
    // Username, Password, File, PhoneNumber; existing keys where they stand).
    // A different `oldName` is removed, so a rename leaves no stale section.
    // Nothing is written when a secret cannot be sealed.
    WriteResult writeEntry(const GatewayEntry& entry, const QByteArray& oldName = {});
    bool erase(const QByteArray& name);
    // Points a listed gateway at another parameter file; false when the list
    // does not hold it or cannot be written.
    bool setFile(const QByteArray& name, const QByteArray& file);

    // Legacy stored form: the byte at 1-based position i was stored as byte + i.
    static QByteArray unshift(const QByteArray& stored);
    static QByteArray shift(const QByteArray& plain);
    // Dotted host with every blank as a zero digit and the number groups
    // without leading zeros, so that no later reader takes them for octal.
    static QByteArray normalizeHost(const QByteArray& stored);

  private:
    void readSecrets(const QByteArray& name, QByteArray* username, QByteArray* password);
    QByteArray plainSecret(const QByteArray& stored, bool* legacy);
    bool save();

    std::unique_ptr<IniFile> ini_;
    SecretStore& secrets_;
    bool accessible_ = true;
};

} // namespace rz
