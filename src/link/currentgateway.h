#pragma once

#include "link/gateway.h"
#include "link/gatewayhost.h"

#include <QString>
#include <optional>

namespace rz
{

class GatewayListFile;
class SecretStore;
struct AddressEntry;

// The gateway the operator works on, the one a Disconnect comes back to, and
// every way of changing them: selecting one of gtws.ini, falling back to
// "unnamed", following an edit of the list or a Save as, standing in
// "unnamed" for one connection and coming back after it. Each keeps both
// records, the window, the pages and settings.ini agreeing with the list.
// Nothing else writes what it holds.
class CurrentGateway
{
  public:
    // Folders as the start-up sets them up; gtws.ini and settings.ini lie in
    // the application-data folder.
    CurrentGateway(const QString& documentsFolder, const QString& appDataFolder, SecretStore& secrets,
                   GatewayHost* host = nullptr);

    // The gateway worked on; until "unnamed" is selected, as the main
    // window's creation leaves it.
    const Gateway& currentGateway() const { return current_; }
    // What selectGateway made current; a Disconnect brings it back.
    const Gateway& savedGateway() const { return saved_; }
    // Set by the gateway list's Connect: the connect takes the current
    // gateway as it is instead of starting from "unnamed".
    bool useSelectedGateway() const { return useSelectedGateway_; }
    void setUseSelectedGateway(bool use) { useSelectedGateway_ = use; }
    // Where the export files are proposed.
    const QString& gatewayFolder() const { return gatewayFolder_; }

    const QString& documentsFolder() const { return documentsFolder_; }
    const QString& appDataFolder() const { return appDataFolder_; }
    // The parameter file of "unnamed"; a Save as while "unnamed" is current
    // replaces it.
    const QString& defaultParamFile() const { return unnamedFile_; }
    QString gatewayListPath() const;
    QString settingsPath() const;
    SecretStore& secrets() const { return secrets_; }
    // gtws.ini, settings.ini and the key that seals the logins: Save writes
    // the configuration into the current gateway's file, so none of them may
    // ever be one.
    bool isProgramFile(const QString& path) const;

    // The texts the window shows of a gateway, built here only: status bar
    // panel 0 (the gateway's name, " : " and what the link is) and the main
    // window's caption (label 418, a blank and the parameter file as the
    // file system names it).
    static QByteArray statusTextOf(const QByteArray& gatewayName, const QByteArray& linkText);
    static QString captionTextOf(const QByteArray& captionLabel, const QString& file);
    // Those of the current gateway while no link is open.
    QByteArray statusText() const;
    QString captionText() const;

    // Both records the plain "unnamed" one until the first activation
    // selects it, so a window that never showed still names a file.
    void beginAsUnnamed();

    // Makes gateway `name` of gtws.ini current and loads its parameter file;
    // "unnamed" keeps the current address and ports. Returns the new current
    // gateway.
    Gateway selectGateway(const QByteArray& name);

    // Makes "unnamed" current, and the one a Disconnect comes back to, with
    // the page defaults; returns a copy.
    Gateway resetToUnnamedGateway();

    // gtws.ini no longer holds section `oldName`, or holds it as `newName`
    // now (removed, renamed, its address, login or file edited): the current
    // gateway and the one a Disconnect comes back to follow the list, and so
    // do the window and settings.ini. A current gateway the list lost gives
    // way to "unnamed"; a lost one a Disconnect would bring back gives way to
    // "unnamed" there only. A current gateway whose file became another one
    // that exists takes it into the pages, unless the changes they held could
    // not be saved first: the current gateway then keeps its old file;
    // otherwise the pages keep what they hold and the next save writes the
    // new file.
    void followList(const QByteArray& oldName, const QByteArray& newName);
    // The current configuration was saved as `file` (Save as): it becomes
    // the current gateway's file, in the list too for a named gateway or as
    // the file of "unnamed", and the file of the gateway a Disconnect comes
    // back to when it is the same.
    void moveParameterFile(const QByteArray& file);

    // A connect that starts from "unnamed" for one connection: "unnamed"
    // becomes current (not the one a Disconnect comes back to).
    void beginUnnamedConnection();
    // That connect ended: when it did not come about, the gateway it
    // replaced is current again as it was.
    void endUnnamedConnection(bool connected);
    // What the connect's dialogs give for this connection only.
    void takeAddressEntry(const AddressEntry& entry);
    void takeLogin(const QByteArray& username, const QByteArray& password);
    void takePhoneNumber(const QByteArray& number);
    // The Disconnect's return: the gateway a Disconnect comes back to is
    // current again. When it is not the one the link was opened with, the
    // pages take its file (its defaults while it has none) as a selection
    // does, after the close's question for the file they held; changes
    // that question could not save keep that gateway current instead.
    void comeBackAfterDisconnect();
    // The return would bring back another gateway or parameter file (after
    // a connection as "unnamed" that followed a selection).
    bool returnLoadsAnotherFile() const;

    // The "unnamed" gateway record, and the export names proposed for it;
    // also used by a connect that starts from "unnamed".
    Gateway unnamedGateway() const;
    ProposedFileNames unnamedFileNames() const;

  private:
    // A gateway record current as it stands, with neither the list read nor
    // the pages loaded: the caption names its file, the status bar its name
    // when `showStatus`, and the export names are proposed anew when its
    // folder is another.
    void makeCurrent(const Gateway& gateway, bool showStatus);
    // The pages take `gateway`'s file, or its defaults while it has none;
    // they then hold nothing unsaved.
    void loadPagesOf(const Gateway& gateway);
    QByteArray parameterFileOf(const QByteArray& name, const QByteArray& stored) const;
    // The section as the gateway is made current, its parameter file a usable one.
    Gateway listedGateway(GatewayListFile& list, const QByteArray& name);
    ProposedFileNames fileNamesIn(const QString& folder) const;
    QString voiceFileIn(const QString& folder) const;

    QString documentsFolder_;
    QString appDataFolder_;
    QString unnamedFile_;
    SecretStore& secrets_;
    GatewayHost* host_;
    Gateway current_;
    Gateway saved_;
    bool useSelectedGateway_ = false;
    QString gatewayFolder_;
    // The gateway a connect as "unnamed" stands in for until it ends.
    std::optional<Gateway> replaced_;
};

} // namespace rz
