#pragma once

#include "pages/interface/configpage.h"

#include <array>

class QGroupBox;
class QRadioButton;

namespace rz
{

class Tlabels;

// The ISDN port modes page (pPortModes): for each kind of port (GSM, PRI 1,
// PRI 2, VoIP) what the gateway does with its incoming calls, one letter of
// register X40 each: "0" reject, "1"/"2" to PRI 1/2, "V" VoIP, "G" GSM, and
// the LCR table with PRI 2 ("A"), PRI 1 ("B") or VoIP ("W") as alternative.
class PortModesPage : public ConfigPage
{
    Q_OBJECT
  public:
    // Letters in the order of X40 and of the record: GSM, PRI 1, PRI 2, VoIP.
    using Letters = std::array<char, 4>;

    explicit PortModesPage(PageHost& host, QWidget* parent = nullptr);

    bool portModesLoad();
    bool portModesSave();
    void portModesSaveFile();
    void portModesLoadFile();
    Letters portModesSaveSettings() const;
    void portModesLoadSettings(const Letters& letters);

    bool pageLoad() override { return portModesLoad(); }
    bool pageSave() override { return portModesSave(); }
    void pageSaveFile() override { portModesSaveFile(); }
    void pageLoadFile() override { portModesLoadFile(); }

    void sbPortModesLoadClick() { loadFromGateClick(); }
    void sbPortModesSaveClick() { saveToGateClick(); }
    void sbPortModesDefaultClick() { defaultsClick(); }
    void sbPortModesSaveFileClick() { saveToFileClick(); }

    void rbRejectPri1Click() { markDirty(); }

    void applyLabels(const Tlabels& labels);

    // The letter of a radio button of the page; 0 for none.
    char letterOf(const QRadioButton* button) const;

  private:
    struct Choice {
        QRadioButton* button;
        char letter;
    };
    struct Group {
        QGroupBox* box;
        std::vector<Choice> choices; // first the reject button
    };
    enum GroupIndex { Gsm = 0, Pri1 = 1, Pri2 = 2, Voip = 3 };

    void buildControls();
    std::array<Group, 4> groups_;
};

} // namespace rz
