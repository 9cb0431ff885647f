/*
 * Keeps the gateways as sections of an ini file, one section for each gateway, and reads, writes,
 * renames and erases them. Edits go to the IniFile first and reach the disk through save().
 * Usernames and passwords are stored sealed by the SecretStore. Reading a gateway can therefore
 * write the file too: a login still in the older shifted form is sealed and saved as soon as it is
 * read.
 */
#include "link/gatewaylistfile.h"

#include "link/portnumber.h"
#include "platform/inifile.h"
#include "platform/secretstore.h"

namespace rz
{

GatewayListFile::GatewayListFile(const QString& path, SecretStore& secrets)
    : ini_(std::make_unique<IniFile>(path)), secrets_(secrets)
{
    // Determined once, at opening; erase and setFile refuse to work when it is false.
    accessible_ = ini_->isReadable();
    ini_->setOwnerOnly(true);
}

GatewayListFile::~GatewayListFile() = default;

QList<QByteArray> GatewayListFile::names() const
{
    return ini_->sections();
}

bool GatewayListFile::contains(const QByteArray& name) const
{
    return ini_->sectionExists(name);
}

// Gives values ready for connecting: the host is normalized and the ports are numbers, with the
// defaults standing in for missing keys.
Gateway GatewayListFile::readGateway(const QByteArray& name)
{
    Gateway gateway;
    gateway.name = name;
    gateway.host = normalizeHost(ini_->readString(name, "Host", "0.0.0.0"));
    gateway.port = portOrDefault(ini_->readInteger(name, "Port", defaultTelnetPort), defaultTelnetPort);
    gateway.phoneNumber = ini_->readString(name, "PhoneNumber");
    gateway.firmwarePort =
        portOrDefault(ini_->readInteger(name, "FPort", defaultFirmwarePort), defaultFirmwarePort);
    readSecrets(name, &gateway.username, &gateway.password);
    gateway.file = fileOf(name);
    return gateway;
}

// Unlike readGateway, leaves host and ports as the text the file holds, so the caller sees exactly
// what was stored.
GatewayEntry GatewayListFile::readEntry(const QByteArray& name)
{
    GatewayEntry entry;
    entry.name = name;
    entry.host = ini_->readString(name, "Host", "0.0.0.0");
    entry.port = ini_->readString(name, "Port", "23");
    readSecrets(name, &entry.username, &entry.password);
    entry.firmwarePort = ini_->readString(name, "FPort", "2222");
    entry.phoneNumber = ini_->readString(name, "PhoneNumber");
    entry.file = fileOf(name);
    return entry;
}

QByteArray GatewayListFile::fileOf(const QByteArray& name) const
{
    // An empty result makes CurrentGateway::parameterFileOf derive a path from the gateway's name.
    return ini_->valueExists(name, "File") ? ini_->readString(name, "File") : QByteArray();
}

GatewayListFile::WriteResult GatewayListFile::writeEntry(const GatewayEntry& entry, const QByteArray& oldName)
{
    QByteArray username, password;
    // Both values are sealed before the file is touched, so a failure here leaves the old section
    // as it was.
    if (!secrets_.seal(entry.username, &username) || !secrets_.seal(entry.password, &password))
        return WriteResult::NoSecretKey;
    // Erasing must come before writing: section names match without regard to case, so after a
    // rename from "abc" to "ABC" a later erase would remove the new section. An empty oldName
    // erases nothing.
    if (!oldName.isEmpty() && oldName != entry.name)
        ini_->eraseSection(oldName);
    ini_->writeString(entry.name, "Host", entry.host);
    ini_->writeString(entry.name, "Port", entry.port);
    ini_->writeString(entry.name, "FPort", entry.firmwarePort);
    ini_->writeString(entry.name, "Username", username);
    ini_->writeString(entry.name, "Password", password);
    ini_->writeString(entry.name, "File", entry.file);
    ini_->writeString(entry.name, "PhoneNumber", entry.phoneNumber);
    return save() ? WriteResult::Written : WriteResult::NotSaved;
}

bool GatewayListFile::erase(const QByteArray& name)
{
    if (!accessible_ || !ini_->sectionExists(name))
        return false;
    ini_->eraseSection(name);
    return save();
}

bool GatewayListFile::setFile(const QByteArray& name, const QByteArray& file)
{
    // The section must exist already, since writing a key to an unknown name would create a
    // gateway with nothing but a file.
    if (!accessible_ || !ini_->sectionExists(name))
        return false;
    ini_->writeString(name, "File", file);
    return save();
}

// Undoes shift: each byte is lowered by its position counted from 1, modulo 256. "BD" gives "AB",
// as B goes back by 1 and D by 2.
QByteArray GatewayListFile::unshift(const QByteArray& stored)
{
    QByteArray plain = stored;
    for (qsizetype i = 0; i < plain.size(); ++i)
        plain[i] = char(quint8(plain[i]) - quint8(i + 1));
    return plain;
}

QByteArray GatewayListFile::shift(const QByteArray& plain)
{
    QByteArray stored = plain;
    for (qsizetype i = 0; i < stored.size(); ++i)
        stored[i] = char(quint8(stored[i]) + quint8(i + 1));
    return stored;
}

QByteArray GatewayListFile::normalizeHost(const QByteArray& stored)
{
    QByteArray host = stored;
    host.replace(' ', '0');
    // The groups are copies, so the early returns below hand back host with no group shortened, as
    // for a host name with letters.
    QList<QByteArray> groups = host.split('.');
    for (QByteArray& group : groups) {
        if (group.isEmpty())
            return host;
        for (const char c : group) {
            if (c < '0' || c > '9')
                return host;
        }
        // The last digit stays: " 10" became "010" above and ends as "10", while "000" ends as
        // "0".
        while (group.size() > 1 && group.front() == '0')
            group.remove(0, 1);
    }
    return groups.join('.');
}

void GatewayListFile::readSecrets(const QByteArray& name, QByteArray* username, QByteArray* password)
{
    bool legacyUser = false, legacyPassword = false;
    *username = plainSecret(ini_->readString(name, "Username"), &legacyUser);
    *password = plainSecret(ini_->readString(name, "Password"), &legacyPassword);
    if (!legacyUser && !legacyPassword)
        return;
    // Values of the old shifted form are sealed as soon as they are met.
    QByteArray sealedUser, sealedPassword;
    // Without a key the file keeps the old form, the caller still gets the plain login, and the
    // next read tries again.
    if (!secrets_.seal(*username, &sealedUser) || !secrets_.seal(*password, &sealedPassword))
        return;
    ini_->writeString(name, "Username", sealedUser);
    ini_->writeString(name, "Password", sealedPassword);
    save();
}

QByteArray GatewayListFile::plainSecret(const QByteArray& stored, bool* legacy)
{
    *legacy = false;
    // An empty value does not count as legacy, so a gateway without a login causes no rewrite.
    if (stored.isEmpty())
        return {};
    if (SecretStore::isSealed(stored)) {
        QByteArray plain;
        if (!secrets_.open(stored, &plain))
            qWarning("a stored gateway login cannot be unsealed; it reads as empty");
        return plain;
    }
    *legacy = true;
    // Whatever is neither empty nor recognized as sealed is taken for the shifted form.
    return unshift(stored);
}

bool GatewayListFile::save()
{
    return ini_->save();
}

} // namespace rz
