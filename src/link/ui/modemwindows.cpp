#include "link/ui/modemwindows.h"

#include "link/ui/addnumberdialog.h"
#include "platform/textcodec.h"
#include "windows/dialingwindow.h"
#include "windows/shellstate.h"

#include <QListWidget>

namespace rz
{

ModemWindows::ModemWindows(DialingWindow& dialing, AddNumberDialog& addNumber, ShellState& state)
    : dialing_(dialing), addNumber_(addNumber), state_(state)
{
}

void ModemWindows::dialingClear()
{
    dialing_.lines()->clear();
}

void ModemWindows::dialingAdd(const QByteArray& line)
{
    dialing_.lines()->addItem(toUi(line));
}

void ModemWindows::dialingExec()
{
    dialing_.setWindowTitle(dialing_.dialingCaption());
    // Shown for real also while a test scripts the prompts: the dial closes it.
    dialing_.exec();
}

void ModemWindows::dialingClose()
{
    // The window takes every close for the operator's; closed by the dial
    // itself it cancels nothing.
    const bool cancelled = state_.dialCancelled;
    dialing_.done(QDialog::Accepted);
    state_.dialCancelled = cancelled;
}

bool ModemWindows::dialCancelled() const
{
    return state_.dialCancelled;
}

void ModemWindows::setDialCancelled(bool cancelled)
{
    state_.dialCancelled = cancelled;
}

std::optional<ModemUi::NumberEntry> ModemWindows::askNumber()
{
    return addNumber_.ask();
}

} // namespace rz
