#pragma once

namespace rz
{

class DateTimePage;
class IsdnPage;
class LoginPage;
class PageHost;
class PageRegistry;
class PortModesPage;
class SystemPage;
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

// Creates the pages and describes them to the registry.
InterfacePages addInterfacePages(PageRegistry& registry, PageHost& host);

} // namespace rz
