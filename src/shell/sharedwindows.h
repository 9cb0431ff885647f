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
    MainWindow* mainWindow = nullptr;
    ResetWait* resetWait = nullptr;
    BusyBox* busyBox = nullptr;
    LoadProgress* loadProgress = nullptr;
    TransferProgress* transferProgress = nullptr;
    AboutBox* aboutBox = nullptr;
    CauseDialog* causeDialog = nullptr;
    DialingWindow* dialingWindow = nullptr;
    QuestionDialog* questionDialog = nullptr;
    FrequenciesDialog* frequenciesDialog = nullptr;
    SipAddressDialog* sipAddressDialog = nullptr;
    DayCodeDialog* dayCodeDialog = nullptr;
};

} // namespace rz
