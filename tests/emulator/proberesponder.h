#pragma once

#include "emulator/bootloader.h"
#include "emulator/emulatorconfig.h"

#include <QByteArray>
#include <QList>

namespace rz::emu
{

// Stands between the serial line and the gateway session and plays the device
// the boot-mode probe meets (see ProbeVariant).
class ProbeResponder
{
  public:
    struct Result {
        QByteArray toSession;      // bytes the gateway session gets
        QByteArray answer;         // bytes sent back at once
        QList<QByteArray> records; // boot-loader records, for the received log
    };

    Result take(ProbeVariant variant, const QByteArray& bytes);

  private:
    void takeEchoProbe(char c, Result& result);

    QByteArray held_; // a possible start of the probe text, kept back from the session
    BootLoader bootLoader_;
};

} // namespace rz::emu
