#pragma once

// What the listing tests share: the emulated gateway's records, the
// listing memos, the busy box's Cancel and one plain exchange that shows
// what the next command gets after a load.

#include "emulator/emulatorstate.h"
#include "emulator/recordstore.h"
#include "monitor/listingmemo.h"
#include "monitor_fixture.h"
#include "windows/busybox.h"

#include <QPushButton>

class ListingTest : public MonitorTest
{
  protected:
    rz::emu::RecordStore& records() { return emulator.state().records(); }
    rz::ListingMemo* listing(const char* name) { return child<rz::ListingMemo>(name); }
    QString label(int n) { return QString::fromLatin1(program->shell.state().labels[n]); }
    QPushButton* cancelButton() { return program->shell.windows().busyBox->cancelButton(); }
    // One exchange of "ATI3" on the program's link, as any page would make it.
    QByteArray ati3()
    {
        QByteArray answer;
        bool error = false;
        program->link.sendAndReadAnswer("ATI3\r", answer, 4096, error);
        return answer;
    }
};
