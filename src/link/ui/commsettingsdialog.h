#pragma once

#include "widgets/framedialog.h"
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rz
{

struct Comm;
class CurrentGateway;
class Labels;
class Link;

// The communication settings: link type, the device and time-out of that
// type, and the LOG options. OK puts them into the link record and stores
// them in settings.ini. Shown non-modally while the main window is disabled.
class CommSettingsDialog : public FrameDialog
{
    Q_OBJECT
  public:
    CommSettingsDialog(Link& link, CurrentGateway& gateways, const Labels& labels, QWidget* parent = nullptr);

    // Where the device lists come from; tests and platforms without a modem
    // service put their own in.
    void setPortLister(std::function<QStringList()> lister) { listPorts_ = std::move(lister); }
    void setModemLister(std::function<QStringList()> lister) { listModems_ = std::move(lister); }
    void setIsdnModemLister(std::function<QList<QByteArray>()> lister)
    {
        listIsdnModems_ = std::move(lister);
    }
    // Probes the modem at a list position (writes to that one port only) and
    // gives its new list text; `port` names the device for the progress line.
    void setModemProber(std::function<QString(int index)> prober, std::function<QString(int index)> port)
    {
        probeModem_ = std::move(prober);
        modemPort_ = std::move(port);
    }
    // The operator's request to probe the selected modem's port.
    void sbProbeClick();

    // Shows the dialog non-modally, focused, with the main window disabled
    // until it closes.
    void showFrom(QWidget* mainWindow) { showOver(mainWindow); }
    // The stored LOG options, put into the two boxes at start-up.
    void setLogOptions(bool appendLog, bool saveLog);

    // Rebuilds the device lists from what is present and the link record,
    // and the serial search order with them; runs on every showing. The port
    // choice reaches the link by OK only, so Cancel leaves it as it was.
    void formActivate();
    // The start-up run, without showing: the lists and the search order are
    // built before the first connect.
    void setUpLink() { formActivate(); }
    void cbCommTypeChange();
    void sbOkClick();
    void sbCancelClick();

    // The texts of a label table (the label application, step 4).

    void applyLabels(const Labels& labels);

    bool comPortTouched() const { return comPortTouched_; }

    // Cancel, Escape and the window's close: the LOG boxes show the link's
    // options again and nothing else changes.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    QString label(int number, const char* builtIn) const;

    Link& link_;
    // The link's record, read; changes go through the link.
    const Comm& comm_;
    CurrentGateway& gateways_;
    const Labels& labels_;
    bool comPortTouched_ = false;
    std::function<QStringList()> listPorts_;
    std::function<QStringList()> listModems_;
    std::function<QList<QByteArray>()> listIsdnModems_;
    std::function<QString(int)> probeModem_;
    std::function<QString(int)> modemPort_;

    QGroupBox* gbComm_ = nullptr;
    QLabel* lbCommType_ = nullptr;
    QComboBox* cbCommType_ = nullptr;
    QGroupBox* gSett_ = nullptr;
    QLabel* portLabel_ = nullptr;
    QComboBox* cbComPorts_ = nullptr;
    QComboBox* cbModems_ = nullptr;
    QComboBox* cbIsdnModems_ = nullptr;
    QPushButton* sbProbe_ = nullptr;
    QLabel* lbProbe_ = nullptr;
    QLabel* timeoutLabel_ = nullptr;
    QLineEdit* eTimeResponse_ = nullptr;
    QGroupBox* gbLog_ = nullptr;
    QCheckBox* cbSaveLog_ = nullptr;
    QCheckBox* cbAppendLog_ = nullptr;
    QPushButton* sbOk_ = nullptr;
    QPushButton* sbCancel_ = nullptr;
};

} // namespace rz
