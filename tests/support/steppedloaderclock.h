#pragma once

#include "emulator/steppedclock.h"
#include "firmware/ucmd/loaderclock.h"

// A board loader's clock on a test's stepped clock, beside the emulated
// board at `boardPort`: it takes part as the loader for as long as it lives.
class SteppedLoaderClock : public rz::ucmd::LoaderClock
{
  public:
    SteppedLoaderClock(rz::emu::SteppedClock& clock, quint16 boardPort)
        : clock_(clock), boardPort_(boardPort), party_(clock.join(rz::emu::SteppedClock::Side::Loader))
    {
    }
    ~SteppedLoaderClock() override { clock_.leave(party_); }

    qint64 now() const override { return clock_.now(); }
    void waitReadable(int fd, int ms) override { clock_.waitReadable(party_, fd, ms); }
    void datagramSent() override { clock_.sent(boardPort_); }
    void datagramTaken() override { clock_.taken(party_); }

  private:
    rz::emu::SteppedClock& clock_;
    const quint16 boardPort_;
    const int party_;
};
