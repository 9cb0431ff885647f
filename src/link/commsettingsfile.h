#pragma once

#include <QByteArray>
#include <QString>

namespace rz
{

struct CommSettings;

// What settings.ini gives at start-up besides the link record.
struct StoredSettings {
    bool appendLog = true; // into the dialog's append-LOG box, then comm.logAppend
    bool saveLog = true;   // into the dialog's save-LOG box, then comm.logEnabled
    int language = 1;      // 0 Czech, 1 English
};

// settings.ini in the application-data folder, section "main": the link
// settings, the language and the name of the gateway made current last.
// The file is opened for each read or write; a file that exists but cannot
// be read is never written over.
class CommSettingsFile
{
  public:
    explicit CommSettingsFile(const QString& path) : path_(path) {}

    const QString& path() const { return path_; }

    // The start-up read: link type, time-outs, modems and port into `comm`
    // (a missing file or key gives its default; a time-out below 1 reads as
    // its default). The key "Gateway" is never read.
    StoredSettings read(CommSettings& comm) const;

    // What OK of the communication settings stores: the keys of comm's link
    // type, then CommType, Gateway, Comport, SaveLog and Append.
    bool writeCommSettings(const CommSettings& comm, const QByteArray& gatewayName) const;
    bool writeGatewayName(const QByteArray& name) const;

  private:
    QString path_;
};

} // namespace rz
