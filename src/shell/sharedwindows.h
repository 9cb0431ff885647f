#pragma once

namespace rz
{

class MainWindow;
class ResetWait;
class BusyBox;
class LoadProgress;
class TransferProgress;
class AboutBox;
class CauseDialog;
class DialingWindow;
class QuestionDialog;
class FrequenciesDialog;
class SipAddressDialog;
class DayCodeDialog;

// The windows of the shell, created once at start-up and alive until the
// program ends. Handed to the pages and commands that show them.
struct SharedWindows {
    MainWindow* fMain = nullptr;
    ResetWait* wReset = nullptr;
    BusyBox* fParam = nullptr;
    LoadProgress* fLoad = nullptr;
    TransferProgress* fFirm = nullptr;
    AboutBox* fHelp = nullptr;
    CauseDialog* fCause = nullptr;
    DialingWindow* fDialing = nullptr;
    QuestionDialog* fDialog = nullptr;
    FrequenciesDialog* frequencies = nullptr; // the window TFrequencies
    SipAddressDialog* fSipAddress = nullptr;
    DayCodeDialog* fDayOfDeleteStats = nullptr;
};

} // namespace rz
