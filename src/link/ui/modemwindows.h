#pragma once

#include "link/modemui.h"

namespace rz
{

class TfAddNumber;
class DialingWindow;
struct ShellState;

// The modem links' windows: the shell's dialing list window and the number
// dialog.
class ModemWindows : public ModemUi
{
  public:
    ModemWindows(DialingWindow& dialing, TfAddNumber& addNumber, ShellState& state);

    void dialingClear() override;
    void dialingAdd(const QByteArray& line) override;
    void dialingExec() override;
    void dialingClose() override;
    bool dialCancelled() const override;
    void setDialCancelled(bool cancelled) override;
    std::optional<NumberEntry> askNumber() override;

  private:
    DialingWindow& dialing_;
    TfAddNumber& addNumber_;
    ShellState& state_;
};

} // namespace rz
