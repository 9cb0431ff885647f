#pragma once

#include "link/gateway.h"
#include "link/gatewayhost.h"

#include <QString>

namespace rz
{

class SecretStore;

// The gateway the operator works on, and the two ways of changing it:
// selecting one of gtws.ini or falling back to "unnamed".
class CurrentGateway
{
  public:
    // Folders as the start-up sets them up; gtws.ini and settings.ini lie in
    // the application-data folder.
    CurrentGateway(const QString& documentsFolder, const QString& appDataFolder, SecretStore& secrets,
                   GatewayHost* host = nullptr);

    Gateway currentGateway; // as the main window's creation sets it
    Gateway savedGateway;   // what selectGateway made current; restored by disconnect
    bool useSelectedGateway = false;
    QString gatewayFolder; // where the export files are proposed

    const QString& documentsFolder() const { return documentsFolder_; }
    const QString& appDataFolder() const { return appDataFolder_; }
    QString defaultParamFile() const;
    QString gatewayListPath() const;
    QString settingsPath() const;
    SecretStore& secrets() const { return secrets_; }

    // Makes gateway `name` of gtws.ini current, filled into `record`, and
    // loads its parameter file; "unnamed" keeps record's address and ports.
    // Callers store the result into currentGateway.
    Gateway selectGateway(const QByteArray& name, Gateway record);
    // A gateway of gtws.ini got a new name: when it is the current one, the
    // selection and the status bar follow.
    void renameGateway(const QByteArray& oldName, const QByteArray& newName);

    // Makes "unnamed" current, and the one a Disconnect comes back to, with
    // the page defaults; returns a copy.
    Gateway resetToUnnamedGateway();

    // The "unnamed" gateway record, and the export names proposed for it;
    // also used by a connect that starts from "unnamed".
    Gateway unnamedGateway() const;
    ProposedFileNames unnamedFileNames() const;
    QByteArray voiceName() const;

  private:
    QByteArray statusText(const QByteArray& name) const;
    QByteArray captionText(const QByteArray& file) const;
    QByteArray parameterFileOf(const QByteArray& name, const QByteArray& stored) const;

    QString documentsFolder_;
    QString appDataFolder_;
    SecretStore& secrets_;
    GatewayHost* host_;
};

} // namespace rz
