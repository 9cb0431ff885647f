#pragma once

#include "emulator/bootloader.h"
#include "emulator/emulatorconfig.h"

#include <QByteArray>
#include <QList>

namespace rz::emu
{

// Stands between the serial line and the gateway session and plays the device
// the boot-mode probe meets (see ProbeVariant). While the gateway is in its
// boot loader (after the erase command) every byte goes to the boot loader.
class ProbeResponder
{
  public:
    struct Result {
        QByteArray toSession;      // bytes the gateway session gets
        QByteArray answer;         // bytes sent back at once
        QList<QByteArray> records; // boot-loader records, for the received log
        bool flashed = false;      // the boot loader took the end-of-file record
    };

    explicit ProbeResponder(BootLoader& bootLoader) : bootLoader_(bootLoader) {}

    Result take(ProbeVariant variant, const QByteArray& bytes);

  private:
    void takeEchoProbe(char c, Result& result);

    QByteArray held_; // a possible start of the probe text, kept back from the session
    BootLoader& bootLoader_;
    bool heldByVariant_ = false;
};

} // namespace rz::emu
