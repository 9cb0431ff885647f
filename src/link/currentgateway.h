#pragma once

#include "link/gateway.h"
#include "link/gatewayhost.h"

#include <QString>

namespace rz
{

class GatewayListFile;
class SecretStore;

// The gateway the operator works on, the one a Disconnect comes back to, and
// every way of changing them: selecting one of gtws.ini, falling back to
// "unnamed", following an edit of the list or a Save as, and standing in
// "unnamed" for one connection. Each keeps both records, the window and
// settings.ini agreeing with the list.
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

    // Makes "unnamed" current, and the one a Disconnect comes back to, with
    // the page defaults; returns a copy.
    Gateway resetToUnnamedGateway();

    // gtws.ini no longer holds section `oldName`, or holds it as `newName`
    // now (removed, renamed, its address, login or file edited): the current
    // gateway and the one a Disconnect comes back to follow the list, and so
    // do the window and settings.ini. A gateway the list lost gives way to
    // "unnamed". The pages keep what they hold.
    void followList(const QByteArray& oldName, const QByteArray& newName);
    // The current configuration was saved as `file` (Save as): it becomes
    // the current gateway's file, in the list too for a named gateway, and
    // the file of the gateway a Disconnect comes back to when it is the same.
    void moveParameterFile(const QByteArray& file);

    // A connect that starts from "unnamed" for one connection: "unnamed"
    // becomes current (not the one a Disconnect comes back to); returns the
    // gateway it replaced.
    Gateway beginUnnamedConnection();
    // Makes a gateway record current as it stands (the Disconnect's return,
    // a connect that did not come about, an edited or moved gateway), with
    // neither the list read nor the pages loaded: the caption names its file,
    // the status bar its name when `showStatus`, and the export names are
    // proposed anew when its folder is another.
    void makeCurrent(const Gateway& gateway, bool showStatus);

    // The "unnamed" gateway record, and the export names proposed for it;
    // also used by a connect that starts from "unnamed".
    Gateway unnamedGateway() const;
    ProposedFileNames unnamedFileNames() const;
    QByteArray voiceName() const;

  private:
    QByteArray statusText(const QByteArray& name) const;
    QByteArray captionText(const QByteArray& file) const;
    QByteArray parameterFileOf(const QByteArray& name, const QByteArray& stored) const;
    // The section as the gateway is made current, its parameter file a usable one.
    Gateway listedGateway(GatewayListFile& list, const QByteArray& name);
    ProposedFileNames fileNamesIn(const QString& folder) const;

    QString documentsFolder_;
    QString appDataFolder_;
    SecretStore& secrets_;
    GatewayHost* host_;
};

} // namespace rz
