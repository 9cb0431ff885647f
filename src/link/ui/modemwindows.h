#pragma once

#include "link/modemui.h"

namespace rz
{

class AddNumberDialog;
class DialingWindow;
struct ShellState;

// The modem links' windows: the shell's dialing list window and the number
// dialog.
class ModemWindows : public ModemUi
{
  public:
    ModemWindows(DialingWindow& dialing, AddNumberDialog& addNumber, ShellState& state);

    void dialingClear() override;
    void dialingAdd(const QByteArray& line) override;
    void dialingExec() override;
    void dialingClose() override;
    bool dialCancelled() const override;
    void setDialCancelled(bool cancelled) override;
    std::optional<NumberEntry> askNumber() override;

  private:
    DialingWindow& dialing_;
    AddNumberDialog& addNumber_;
    ShellState& state_;
};

} // namespace rz
