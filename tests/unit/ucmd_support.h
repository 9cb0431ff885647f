#pragma once

#include "firmware/ucmd/loaderview.h"

#include <QString>
#include <QStringList>

#include <functional>

// The dialling list window as the board loader sees it: the list lines, the
// console text, and a window that can be closed after a number of looks.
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
        return open;
    }
    void console(const QString& text) override { consoleText += text; }

    QStringList lines;
    QString consoleText;
    int progressUpdates = 0;
    int looks = 0;
    int closeAfterLooks = -1;
    bool open = true;
};
