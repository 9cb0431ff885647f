#pragma once

#include "params/gatewayidentity.h"
#include "params/parametres.h"

#include <QString>

namespace rz
{

class ParamMessages;

// Shipped value of the PIN that the reader gives a file without S98.
constexpr qint32 shippedDefaultPin = 9475;

// The parameter file: an INI file with one section per configuration area.
// saveToFile writes [Gate] and the sections that the mask selects, updating
// their keys in place and leaving every other line of the file as it was;
// loadFromFile reads the selected sections, each inside its own guard, so a
// damaged section fails alone while the others load.
class ParamFile
{
  public:
    // `messages` may be null (no message boxes); `lastCommandOk`, the result
    // of the last gateway command, may be null too.
    ParamFile(GatewayIdentity& identity, ParamMessages* messages, bool* lastCommandOk = nullptr);

    // Writes the file atomically, readable by its owner only when it is
    // created (it holds the PIN and the SIP and extension passwords). False
    // when the file could not be written; the old file is then unchanged.
    bool saveToFile(const Parametres& p, const QString& path, int sectionMask);

    // A missing file, section or key gives the built-in defaults. Only a
    // whole-file load (every section selected) reads the identification in
    // [Gate]. False when a section failed; otherwise lastCommandOk as it
    // stood (true without one). A file that exists but cannot be read
    // changes nothing and gives false.
    bool loadFromFile(Parametres& p, const QString& path, int sectionMask);

    // The identification the file's [Gate] section is written from and read into.
    const GatewayIdentity& identity() const { return identity_; }

    // Why the last save, or the last load of an unreadable file, failed.
    QString errorString() const { return error_; }
    // The error lines of the last save: values the file cannot hold as they
    // are ("Groups assignment - Outgoing groups\n"). The save still happens.
    const QByteArray& writeErrors() const { return writeErrors_; }

  private:
    void reportSectionError(const QByteArray& text);

    GatewayIdentity& identity_;
    ParamMessages* messages_;
    bool* lastCommandOk_;
    QString error_;
    QByteArray writeErrors_;
};

} // namespace rz
