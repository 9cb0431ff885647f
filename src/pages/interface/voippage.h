#pragma once

#include "pages/interface/configpage.h"
#include "params/codecpriority.h"
#include "widgets/leavewatch.h"

#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rz
{

class PageExchange;
class SpinEdit;
class Labels;

// The VoIP page (pEthernet): day of deleting statistics, SIP registration
// and credentials, SIP protocol options, dial tone to VoIP, the SIP proxies,
// register, NAT firewall, MGCP gateway and STUN server with their ports,
// codec priority, RTP ports and codec frame counts.
class VoipPage : public ConfigPage
{
    Q_OBJECT
  public:
    explicit VoipPage(PageHost& host, QWidget* parent = nullptr);

    bool ethernetLoad();
    bool ethernetSave();
    bool ethernetValid();
    // The check that only "Save to gate" runs: what the commands need beyond
    // what a parameter file holds.
    bool ethernetGateValid();
    void ethernetSaveFile();
    void ethernetLoadFile();
    void mapCodecPriority(int slot, int itemOffset, const QComboBox* combo);

    bool pageLoad() override { return ethernetLoad(); }
    bool pageSave() override { return ethernetSave(); }
    bool pageValid() override { return ethernetValid(); }
    bool gateValid() override { return ethernetGateValid(); }
    QList<QByteArray> unsendableValues() const override;
    void pageSaveFile() override { ethernetSaveFile(); }
    void pageLoadFile() override { ethernetLoadFile(); }

    // Field editors.
    void cbEthernetDefaultClick(int port);
    void cbEthernetPriorityChange(int slot);
    // False when the port is refused.
    bool edEthernetPortExit(QLineEdit* edit, const QString& previousText);
    void edEthernetRequestExit();
    void bitBtn1Click();

    void applyLabels(const Labels& labels) override;

    const codecpriority::Items& priorityIndexes() const { return priorityIndexes_; }

  protected:
    // The edits' Enter handlers run on focus in; their Exit handlers are
    // their leave rules.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The addresses the page sends, each with its register and default port.
    struct Endpoint {
        const char* reg;
        QLineEdit* host;
        int port; // -1: the address alone
        QByteArray line;
        QByteArray writeLine; // for a command not written whole; empty: `line`
    };
    QList<Endpoint> endpoints() const;
    QByteArray endpointCommand(const Endpoint& e) const;
    QByteArray credentialsCommand() const;
    void buildControls();
    void connectHandlers();
    void readListing(const QByteArray& answer);
    void readOptions(const QByteArray& answer);
    void readEndpoints(const QByteArray& answer);
    void readCodecs(const QByteArray& answer);
    void showOptions(int bits);
    void showCodecPriority(const std::array<qint32, 4>& payloads);
    void setDefaultBoxes();
    int optionBits() const;
    QByteArray codecCommand() const;
    bool sendCredentials(PageExchange& exchange);
    // A text that would end or break its command: red, with a message line.
    bool checkCommandText(QLineEdit* edit, const QByteArray& separators);
    // A command longer than the gateway takes: its edits red, with a message line.
    bool checkRoom(const QByteArray& command, std::initializer_list<QLineEdit*> edits);
    void installLimitGuard(QLineEdit* edit, int limit, HeldText& lastAccepted);

    codecpriority::Items priorityIndexes_{0, 0, 0, 0};
    HeldText previousExpiresText_;
    HeldText previousRegistrationText_;
    HeldText previousRequestText_;
    QString previousFirstPortText_ = QStringLiteral("8000");
    QString previousLastPortText_ = QStringLiteral("8998");

    // Declared fields the page's own rules work on.
    SpinEdit* seEthernetDay_;
    QLineEdit* edEthernetExpires_;
    QLineEdit* edEthernetRegistration_;
    QLineEdit* edEthernetRequest_;
    QLineEdit* edEthernetRegisterDomain_;
    QLineEdit* edEthernetName_;
    QLineEdit* edEthernetUser_;
    QLineEdit* edEthernetPassword_;
    QCheckBox* send180Box_;
    QCheckBox* send200Box_;
    QCheckBox* sendByeBox_;
    QCheckBox* cbEthernetReplaceClip_;
    QRadioButton* rbEthernetInvite_;
    QRadioButton* rbEthernetTo_;
    QComboBox* cbEthernetDialToVoip_;
    QLineEdit* edEthernetSipProxyIP_;
    QLineEdit* edEthernetSipProxyGsm_;
    QLineEdit* edEthernetSipRegister_;
    QLineEdit* edEthernetNatFirewall_;
    QLineEdit* edEthernetMgcp_;
    QLineEdit* edEthernetStunServer_;
    std::array<QCheckBox*, 4> cbEthernetDefault_;
    std::array<QLineEdit*, 4> edEthernetDefault_;
    std::array<QComboBox*, 4> cbEthernetPriority_;
    QLineEdit* edEthernetFirst_;
    QLineEdit* edEthernetLast_;
    std::array<SpinEdit*, 3> seEthernetCodecs_;
    std::array<QCheckBox*, 3> cbEthernetCodecs_;
    QComboBox* cbEthernetBitrate_;
    QPushButton* sipAddressesButton_;

    // The page's own captions (the declared fields bring theirs).
    QGroupBox* dialToVoipGroup_;
    QGroupBox* voiceBox_;
    QGroupBox* registrationBox_;
    QGroupBox* addressesBox_;
    QGroupBox* codecPriorityBox_;
    QGroupBox* codecSettingsBox_;
    QGroupBox* sipProtocolBox_;
    QLabel* lbEthernetMode_;
    QLabel* modeNote_;
    QLabel* lbEthernetMgcp_;
    QLabel* lbEthernetRTP_;
    QLabel* lbEthernetSipReg_;
    QLabel* lbCalledNumberFrom_;
    std::array<QLabel*, 4> lbEthernetPriority_;
    QLabel* lbEthernetNumber_;
    QLabel* lbEthernetBitrate_;
};

} // namespace rz
