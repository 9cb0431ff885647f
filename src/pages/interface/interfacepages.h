#pragma once

namespace rz
{

class DateTimePage;
class LoginPage;
class PageHost;
class PageRegistry;
class PortModesPage;
class SystemPage;

// The System, Port modes, Login account and Date/time pages of the main window.
struct InterfacePages {
    SystemPage* system = nullptr;
    PortModesPage* portModes = nullptr;
    LoginPage* login = nullptr;
    DateTimePage* dateTime = nullptr;
};

// Creates the pages and describes them to the registry.
InterfacePages addInterfacePages(PageRegistry& registry, PageHost& host);

} // namespace rz
