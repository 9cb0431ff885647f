#pragma once

#include "link/gatewayhost.h"
#include "pages/interface/pageregistry.h"
#include "params/parammessages.h"

#include <QByteArray>
#include <QString>

namespace rz
{

class ConnectCommands;
class CurrentGateway;
class MainPageHost;
class MainWindow;
class ParamFile;
struct ParamState;
class Shell;

// The parts of the program that the whole-configuration commands work on.
struct WholeConfigParts {
    Shell& shell;
    ConnectCommands& connect;
    ParamState& params;
    ParamFile& paramFile;
    MainPageHost& pageHost;
    PageRegistry& registry;
    CurrentGateway& gateways;
    GatewayHost& host;
    ParamMessages& messages;

    MainWindow& mainWindow() const;
    QByteArray label(int number) const { return host.label(number); }
    int msgBox(const QByteArray& text, const QByteArray& caption, int flags) const
    {
        return messages.msgBox(text, caption, flags);
    }
    void loadParameterFile(const Gateway& gateway) const { host.loadParameterFile(gateway); }
    void loadAllDefaults() const { host.loadAllDefaults(); }
};

// The commands that move the whole configuration at once: gateway to pages,
// pages to gateway, pages to the current or a new parameter file, a
// parameter file or the defaults to the pages. They take every page of the
// registry in the command's order and report once at the end; a page that
// joins the registry joins them.
class WholeConfig
{
  public:
    explicit WholeConfig(const WholeConfigParts& program);

    // Wires the tool buttons and menu items of the main window, and the
    // answer to "load the configuration?" after a connect.
    void install();

    void loadFromGate();  // tbLoadGate
    void saveToGate();    // tbSaveGate
    void saveToFile();    // tbSave
    void saveAs();        // mSaveAs
    void openFile();      // tbLoad
    void loadOtherwise(); // mLoadO
    void loadDefaults();  // mDefault

  private:
    // A gateway run: the load progress window around `step` run for each
    // page of the order, then one report. Every page is run even when one
    // fails; its failure stands on the error list.
    struct GateRun {
        int PageOrders::*order;
        void (WholeConfig::*step)(ConfigPage*);
        int captionLabel;
        QByteArray fallbackCaption;
        int okLabel;
        int problemsLabel;
    };
    void runOverPages(const GateRun& run);
    void loadPage(ConfigPage* page);
    void savePage(ConfigPage* page);
    void beginRun(int captionLabel, const QByteArray& fallback);
    void endRun();
    void advance(int step);
    void reportRun(int okLabel, int problemsLabel);

    bool writeRecord(const QString& file);
    void reportWritten();
    // The overwrite question for a file that exists; true to go on.
    bool mayReplace(const QString& file);
    // Save as names gtws.ini, settings.ini or the key of the sealed logins.
    void refuseProgramFile(const QString& file);

    WholeConfigParts program_;
};

} // namespace rz
