#pragma once

#include "emulator/bootloader.h"
#include "emulator/linepacer.h"
#include "emulator/proberesponder.h"
#include "emulator/sessionlink.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace rz::emu
{

class EmulatorState;
class GatewayControl;
class Session;

// The gateway's serial line: a pseudo-terminal whose slave path the tool opens
// as its serial port. The emulator keeps a slave descriptor open itself, so
// the master sees no hang-up while the tool closes and reopens the port.
class PtyLine : public QObject, public SessionLink
{
    Q_OBJECT

  public:
    PtyLine(EmulatorState& state, GatewayControl& control, QObject* parent = nullptr);
    ~PtyLine() override;

    bool open();
    QString path() const { return path_; }
    Session& session() { return *session_; }

    void send(const QByteArray& bytes) override;
    bool hangUp() override;
    void dropUnsent() override { output_.clear(); }
    // The gateway goes into its boot loader (after the erase command).
    void enterBootLoader();
    // The line goes as an unplugged adapter does: the tool's port fails, and
    // the line stays gone.
    void unplug() { close(); }

  private:
    void close();
    void readMaster();
    void takeInput(const QByteArray& bytes);
    void resumeReading();
    void flushOutput();
    void resumeOutput();

    EmulatorState& state_;
    GatewayControl& control_;
    Session* session_;
    BootLoader bootLoader_;
    ProbeResponder probe_;
    // Each direction of the line has its own pace.
    LinePacer pacer_;
    LinePacer outputPacer_;
    bool pacingWait_ = false;
    bool outputWait_ = false;
    int master_ = -1;
    int slave_ = -1;
    QString path_;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
    QByteArray output_;
};

} // namespace rz::emu
