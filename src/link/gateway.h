#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace rz
{

// One gateway of the list: its address, ports, login, dial number and the
// parameter file that holds its configuration. Plain record, copied by value.
// `file` is a path in the file system's 8-bit name encoding.
struct Gateway {
    QByteArray name;
    QByteArray host;
    qint32 port = 23;
    QByteArray username;
    QByteArray password;
    QByteArray file;
    QByteArray phoneNumber;
    qint32 firmwarePort = 2222;
};

inline constexpr const char* unnamedGatewayName = "unnamed";
inline constexpr qint32 defaultTelnetPort = 23;
inline constexpr qint32 defaultFirmwarePort = 2222;

inline QString filePathOf(const Gateway& gateway)
{
    return QFile::decodeName(gateway.file);
}
inline QByteArray filePathBytes(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace rz
