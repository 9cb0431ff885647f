#pragma once

#include "link/gateway.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace rz
{

// Default names of the export files proposed when a gateway becomes current.
struct ProposedFileNames {
    QString logFile;                     // edLogFile
    QString callFile;                    // edCallFile
    QString statFile;                    // edStatFile
    QString tracFile;                    // edTracFile
    std::optional<QString> testCallFile; // edFile; left alone when empty
    QString dynamicClipFile;             // edDynamicClipFile
    QString voiceFile;                   // edVoiceFile
};

// What making a gateway current needs of the main window: its labels,
// caption, status bar and pages. The link never reaches the window otherwise.
class GatewayHost
{
  public:
    virtual ~GatewayHost() = default;

    virtual QByteArray label(int number) const = 0;
    // The name the voice page proposes for the message its type box
    // (cbVoiceType) shows, without folder and ".wav".
    virtual QString voiceFileName() const = 0;

    virtual void setGatewayStatus(const QByteArray& text) = 0; // status bar panel 0
    virtual void setMainCaption(const QString& text) = 0;
    virtual void proposeFileNames(const ProposedFileNames& names) = 0;
    // Checks rbVoiceRead and clears voiceFileChosen.
    virtual void selectVoiceRead() = 0;

    // The Defaults buttons of the seven pages of "unnamed", then empty lists
    // of the LCR, extension and autorouting tables.
    virtual void loadUnnamedDefaults() = 0;
    // tbLoadParams: the whole parameter file into the record and the pages.
    virtual void loadParameterFile(const Gateway& gateway) = 0;
    // mDefaultClick: every page takes its defaults.
    virtual void loadAllDefaults() = 0;

    // The pages are about to take another file's configuration: when they
    // hold changes not yet saved, the close's question, and Yes writes them
    // to `file`, the one they came from. False when Yes could not save them
    // (a page refused a value, the file could not be written; the operator
    // was told why): the pages keep them, with `file` as theirs.
    virtual bool offerToSaveChanges(const QString& file) = 0;
    // The pages hold what their file holds: nothing is left to save.
    virtual void forgetChanges() = 0;
    // The pages hold what their file does not hold yet: all of it counts as
    // changes to save.
    virtual void holdAsChanges() = 0;
};

} // namespace rz
