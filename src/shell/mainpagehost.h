/*
 * Puts the running program behind the PageHost interface, so a page need not know the shell. The
 * object keeps no state of its own: it stores references to parts that others own and works on
 * whatever they hold at the moment of a call.
 */
#pragma once

#include "pages/interface/pagehost.h"

namespace rz
{

class ConnectCommands;
class CurrentGateway;
class ParamFile;
class Shell;

// The page host of the running program: the shell's windows and label
// table, the connect commands, the current gateway and its parameter file.
class MainPageHost : public PageHost
{
  public:
    MainPageHost(Shell& shell, Link& link, ParamState& params, ParamFile& paramFile, CurrentGateway& gateways,
                 ConnectCommands& connect);

    Link& link() override { return link_; }
    ParamState& params() override { return params_; }
    const Labels& labels() const override;
    int gatewayType() const override;
    FrequenciesDialog* frequencies() override;
    QWidget* mainWindow() override;
    bool connectLink(int mode) override;
    int msgBox(const QByteArray& text, const QByteArray& caption, int flags) override;
    void showBusy(int kind) override;
    void hideBusy() override;
    QByteArray gatewayName() const override;
    int currentTopic() const override;
    // False means the switch was refused and the page in front stays; a topic of 0 or below counts
    // as shown.
    bool showPage(int topic) override;
    void offerCancel(std::function<void()> cancel) override;
    void showProgress(const QByteArray& line) override;
    bool loadProgressShown() const override;
    void focusLoadProgress() override;
    void showLoadProgressAgain() override;
    QString parameterFile() const override;
    QString defaultsFile() const override;
    // Writes to the current gateway's parameter file, while loadFromFile takes the path from its
    // caller.
    bool saveToFile(int mask) override;
    void loadFromFile(const QString& path, int mask) override;
    bool loginAgain(const QByteArray& answerSoFar) override;
    void reconnectAfterRestart() override;
    void showResetWait(bool shown) override;
    CauseDialog& causeDialog() override;
    SipAddressDialog& sipAddressDialog() override;
    DayCodeDialog& dayCodeDialog() override;
    int execDialog(QDialog& dialog) override;

  private:
    // All six are borrowed and must outlive the host.
    Shell& shell_;
    Link& link_;
    ParamState& params_;
    ParamFile& paramFile_;
    CurrentGateway& gateways_;
    ConnectCommands& connect_;
};

} // namespace rz
