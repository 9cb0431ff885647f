#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace rz
{

class Link;
class Labels;

// What the streaming pages need of the main window.
class MonitorHost
{
  public:
    virtual ~MonitorHost() = default;

    virtual Link& link() = 0;
    virtual const Labels& labels() const = 0;
    virtual QWidget* window() = 0;
    virtual QString documentsFolder() const = 0;
    // Opens the link when none is open, without asking; true when connected.
    virtual bool connectLink() = 0;
    // The Disconnect command of the main window.
    virtual void disconnect() = 0;
    // A page found the link gone under it (its reader, its stream, a write,
    // the port a voice command took): the link takes the lost-link road, the
    // Disconnect, and when the far end ended it (the gateway or the network,
    // a port's device) the operator is told so once. Nothing while a
    // Disconnect already runs, or once it has closed the link.
    virtual void linkLost() = 0;
    virtual int msgBox(const QByteArray& text, const QByteArray& caption, int flags) = 0;
    // tbLoadGate and tbSaveGate, and with `menusToo` mLoad and mSave.
    virtual void setLoadSaveEnabled(bool enabled, bool menusToo) = 0;
    // A streaming page (terminal included) still keeps those commands away.
    virtual bool streamRunning() const = 0;
};

} // namespace rz
