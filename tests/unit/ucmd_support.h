#pragma once

#include "firmware/ucmd/loaderview.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>

// The dialling list window as the board loader sees it: the list lines, the
// console text, and a window that can be closed after a number of looks, some
// time, or once a condition holds.
class RecordingLoaderView : public rz::ucmd::LoaderView
{
  public:
    void addLine(const QString& text) override { lines.append(text); }
    void setLine(int index, const QString& text) override
    {
        if (index >= 0 && index < lines.size())
            lines[index] = text;
        ++progressUpdates;
    }
    bool isOpen() override
    {
        ++looks;
        if (closeAfterLooks >= 0 && looks > closeAfterLooks)
            open = false;
        if (closeClock.isValid() && closeClock.elapsed() > closeAfterMs)
            open = false;
        if (open && closeWhen && closeWhen())
            open = false;
        return open;
    }
    void closeAfter(int ms)
    {
        closeAfterMs = ms;
        closeClock.start();
    }
    void console(const QString& text) override { consoleText += text; }

    QStringList lines;
    QString consoleText;
    int progressUpdates = 0;
    int looks = 0;
    int closeAfterLooks = -1;
    std::function<bool()> closeWhen; // asked at each look while the window is open
    bool open = true;

  private:
    QElapsedTimer closeClock;
    int closeAfterMs = 0;
};

// One Intel HEX record with its checksum, as a HEX writer would put it.
inline QByteArray hexRecord(int type, int address, const QByteArray& data)
{
    QByteArray bytes;
    bytes.append(char(data.size()));
    bytes.append(char(address >> 8));
    bytes.append(char(address));
    bytes.append(char(type));
    bytes.append(data);
    quint8 sum = 0;
    for (char c : bytes)
        sum += quint8(c);
    bytes.append(char(quint8(-sum)));
    return ":" + bytes.toHex().toUpper() + "\r\n";
}
