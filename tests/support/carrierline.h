#pragma once

#include "emulator/hayesmodem.h"
#include "platform/linestatusreader.h"

#include <atomic>

// The emulated modem's carrier line (DCD) as the program's serial ports
// read it, for as long as this lives: a pseudo-terminal has no modem lines
// of its own. Other ports read their own lines.
class CarrierLineOf : public rz::LineStatusReader
{
  public:
    explicit CarrierLineOf(const rz::emu::HayesModemEmulator& modem) : modem_(modem)
    {
        rz::setLineStatusReaderForTest(this);
    }
    ~CarrierLineOf() override { rz::setLineStatusReaderForTest(nullptr); }
    CarrierLineOf(const CarrierLineOf&) = delete;
    CarrierLineOf& operator=(const CarrierLineOf&) = delete;

    rz::CarrierLine carrier(int fd, const QString& device) const override
    {
        if (device.isEmpty() || device != modem_.serialPath())
            return LineStatusReader::carrier(fd, device);
        if (unreadable_)
            return rz::CarrierLine::NotReported;
        return modem_.carrier() ? rz::CarrierLine::Up : rz::CarrierLine::Down;
    }
    // From now on the port cannot read the line any more (the system
    // refuses the modem lines), while its data still flows.
    void failReading() { unreadable_ = true; }

  private:
    const rz::emu::HayesModemEmulator& modem_;
    std::atomic<bool> unreadable_{false};
};
