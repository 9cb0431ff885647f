#include "emulator/proberesponder.h"

namespace rz::emu
{

namespace
{
// What the port search writes ("fff", then a HEX record) and what an echoing
// device has to give back for the search to take it for one.
const QByteArray kProbeText = "fff:020000050000F915";
const QByteArray kProbeEcho = "ffff:020000050000F915";
} // namespace

ProbeResponder::Result ProbeResponder::take(ProbeVariant variant, const QByteArray& bytes)
{
    Result result;
    // The variant puts the line into the boot loader and takes it out again;
    // one entered by the erase command stays there until it is flashed.
    if (variant == ProbeVariant::BootLoader) {
        if (!bootLoader_.isActive())
            bootLoader_.setActive(true);
        heldByVariant_ = true;
    } else if (heldByVariant_) {
        heldByVariant_ = false;
        bootLoader_.setActive(false);
    }
    if (bootLoader_.isActive()) {
        held_.clear();
        BootLoader::Result loader = bootLoader_.take(bytes);
        result.answer = loader.answer;
        result.records = loader.records;
        result.flashed = loader.finished;
        return result;
    }
    switch (variant) {
    case ProbeVariant::Normal:
        result.toSession = held_ + bytes;
        held_.clear();
        break;
    case ProbeVariant::Mute:
        held_.clear();
        break;
    case ProbeVariant::BootLoader:
        break;
    case ProbeVariant::EchoingDevice:
        for (char c : bytes)
            takeEchoProbe(c, result);
        break;
    }
    return result;
}

void ProbeResponder::takeEchoProbe(char c, Result& result)
{
    const QByteArray candidate = held_ + c;
    if (kProbeText.startsWith(candidate)) {
        held_ = candidate;
        if (held_ == kProbeText) {
            result.answer += kProbeEcho;
            held_.clear();
        }
        return;
    }
    result.toSession += held_;
    held_.clear();
    if (kProbeText.startsWith(c))
        held_ = QByteArray(1, c);
    else
        result.toSession += c;
}

} // namespace rz::emu
