#pragma once

#include "monitor/monitorhost.h"

#include <QByteArray>
#include <QWidget>

namespace rz
{

class Link;

// What the four streaming pages share: the host and the link's writes with
// the message of a write that was not made in full.
class StreamPage : public QWidget
{
    Q_OBJECT
  public:
    StreamPage(MonitorHost& host, const char* name, QWidget* parent = nullptr);

  protected:
    Link& link() { return host_.link(); }
    QByteArray label(int n) const;
    QByteArray labelOrDefault(int n, const QByteArray& builtIn) const;
    // Writes `data`; true when all of it was written.
    bool written(const QByteArray& data);
    // Label 56 under the caption of label 47, with the error icon.
    void communicationFailed();
    bool overTelnet() const;

    MonitorHost& host_;
};

} // namespace rz
