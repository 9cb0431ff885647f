#pragma once

namespace rz
{

class TfMain;
class TwReset;
class TfParam;
class TfLoad;
class TfFirm;
class TfHelp;
class TfCause;
class TfDialing;
class TfDialog;
class TTFrequencies;
class TfSipAddress;
class TfDayOfDeleteStats;

// The windows of the shell, created once at start-up and alive until the
// program ends. Handed to the pages and commands that show them.
struct SharedWindows {
    TfMain* fMain = nullptr;
    TwReset* wReset = nullptr;
    TfParam* fParam = nullptr;
    TfLoad* fLoad = nullptr;
    TfFirm* fFirm = nullptr;
    TfHelp* fHelp = nullptr;
    TfCause* fCause = nullptr;
    TfDialing* fDialing = nullptr;
    TfDialog* fDialog = nullptr;
    TTFrequencies* frequencies = nullptr; // the window TFrequencies
    TfSipAddress* fSipAddress = nullptr;
    TfDayOfDeleteStats* fDayOfDeleteStats = nullptr;
};

} // namespace rz
