#pragma once

namespace rz
{

class DateTimePage;
class IsdnPage;
class LoginPage;
class PageHost;
class PortModesPage;
class SystemPage;
class TfMain;
class VoipPage;

// The System, VoIP, ISDN PRI, Port modes, Login account and Date/time pages
// of the main window.
struct InterfacePages {
    SystemPage* system = nullptr;
    VoipPage* voip = nullptr;
    IsdnPage* isdn = nullptr;
    PortModesPage* portModes = nullptr;
    LoginPage* login = nullptr;
    DateTimePage* dateTime = nullptr;
};

// Creates the pages in the main window's page area under their topics, puts
// their texts in the label application and gives the Login account and
// Date/time topics their entry work.
InterfacePages installInterfacePages(TfMain& main, PageHost& host);

} // namespace rz
