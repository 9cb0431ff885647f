#pragma once

namespace rz
{

class TfMain;
class ResetWait;
class BusyBox;
class LoadProgress;
class TransferProgress;
class AboutBox;
class TfCause;
class DialingWindow;
class QuestionDialog;
class TTFrequencies;
class TfSipAddress;
class TfDayOfDeleteStats;

// The windows of the shell, created once at start-up and alive until the
// program ends. Handed to the pages and commands that show them.
struct SharedWindows {
    TfMain* fMain = nullptr;
    ResetWait* wReset = nullptr;
    BusyBox* fParam = nullptr;
    LoadProgress* fLoad = nullptr;
    TransferProgress* fFirm = nullptr;
    AboutBox* fHelp = nullptr;
    TfCause* fCause = nullptr;
    DialingWindow* fDialing = nullptr;
    QuestionDialog* fDialog = nullptr;
    TTFrequencies* frequencies = nullptr; // the window TFrequencies
    TfSipAddress* fSipAddress = nullptr;
    TfDayOfDeleteStats* fDayOfDeleteStats = nullptr;
};

} // namespace rz
