#pragma once

// What the listing tests share: the emulated gateway's records, the
// listing memos, the busy box's Cancel and one plain exchange that shows
// what the next command gets after a load.

#include "emulator/emulatorstate.h"
#include "emulator/recordstore.h"
#include "monitor/listingmemo.h"
#include "monitor_fixture.h"
#include "windows/busybox.h"

#include <QByteArray>
#include <QList>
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

// `count` call-record lines of 58 bytes with their line end, each one its own.
inline QList<QByteArray> numberedLines(int count)
{
    QList<QByteArray> lines;
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(6, '0');
        lines.append("05.06.26 12:00:00 out 16 one page line " + n + " end " + n);
    }
    return lines;
}
