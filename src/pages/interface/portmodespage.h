#pragma once

#include "pages/interface/configpage.h"

#include <array>

namespace rz
{

// The ISDN port modes page (pPortModes): for each kind of port (GSM, PRI 1,
// PRI 2, VoIP) what the gateway does with its incoming calls, one letter of
// register X40 each: "0" reject, "1"/"2" to PRI 1/2, "V" VoIP, "G" GSM, and
// the LCR table with PRI 2 ("A"), PRI 1 ("B") or VoIP ("W") as alternative.
// Each kind of port is one radio group field.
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
    void portModesLoadSettings(const Letters& letters);

    bool pageLoad() override { return portModesLoad(); }
    bool pageSave() override { return portModesSave(); }
    void pageSaveFile() override { portModesSaveFile(); }
    void pageLoadFile() override { portModesLoadFile(); }
};

} // namespace rz
