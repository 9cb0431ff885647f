#pragma once

#include "firmware/ucmd/blocksinflight.h"
#include "firmware/ucmd/loaderargs.h"
#include "firmware/ucmd/loaderclock.h"
#include "firmware/ucmd/loaderresult.h"
#include "firmware/ucmd/loadertimings.h"
#include "firmware/ucmd/roundtrips.h"
#include "firmware/ucmd/ucmdlink.h"
#include "firmware/ucmd/ucmdlog.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>

namespace rz::ucmd
{

class LoaderView;

// The state of one board-loader run.
struct LoaderState : LoaderArgs {
    QByteArray image; // imageBufferSize bytes while an upgrade runs
    int imageSize = 0;
    std::uint32_t flashStart = 0; // of the last MODOK: start of the memory area
    std::uint32_t flashBlock = 0; // length of the first write window
    std::uint32_t flashEnd = 0;   // end of the memory area
};

// Writes a firmware image into the flash of the gateway's CPU (Ethernet)
// board or VoIP board over UCMD: erase the memory area, write the image
// (every kilobyte but the first, then the head), reset the board. Each step
// opens with a MODE exchange in which the board may challenge the loader; the
// answer is the MD5 digest of the challenge followed by "user/password".
//
// How it is driven (the firmware page does this on a worker thread,
// BoardLoaderThread, whose view hands the lines to the GUI thread):
//
//     BoardLoader loader(view);          // view: the dialling list window
//     loader.ldrResetState();
//     if (!loader.ldrParseArgs({"", "/write", "/cpu", "10.0.0.5:2222",
//                                 "user:password", fileName}).ok())
//         return;                        // refused: no message box
//     // empty the list, show the window, disable the main window
//     LoaderResult r = loader.ldrAllocImage();
//     if (r.ok())
//         r = loader.ldrRun();
//     loader.ldrCloseLog(); loader.ldrCloseSocket(); loader.ldrFreeImage();
//     // r.ok(): success; otherwise r.error says why and r.message is the
//     // loader's own text (also written to the view's console and the log).
//
// The run never spins a processor core: it sleeps in the kernel until a
// datagram comes or a timer is due, at most LoaderTimings::waitSliceMs at a
// time, and asks view.isOpen() between sleeps; the view answers false once
// the operator closed the window, which ends the run as Cancelled.
//
// Before anything is erased the image has been read and checked whole, and it
// has been measured against the memory area the board reports; an area or an
// erase step the loader cannot have meant is refused. A block counts as
// written only when its own WROK came back; a block whose WROK is overdue
// against the round trips measured goes again (the same bytes to the same
// address), each time after a longer wait, until the stall limit, and the
// write succeeds only when every block has its WROK. Replies count only from
// the board's address and with the sequence number of a request of the
// exchange; a WROK or WRERR only for a WRITE of the block it names.
class BoardLoader
{
  public:
    // `clock`: the time the run goes by, when not the machine's (a test's).
    explicit BoardLoader(LoaderView& view, const LoaderTimings& timings = {}, LoaderClock* clock = nullptr);

    void ldrResetState();
    LoaderResult ldrParseArgs(const QStringList& words);
    LoaderResult ldrAllocImage();
    LoaderResult ldrRun();
    void ldrCloseLog() { log_.close(); }
    void ldrCloseSocket() { link_.ldrCloseSocket(); }
    void ldrFreeImage();

    const LoaderState& state() const { return state_; }
    const UcmdLink& link() const { return link_; }

  private:
    LoaderResult runSteps();
    LoaderResult ucmdEraseFlash();
    LoaderResult ucmdWriteFile();
    LoaderResult ucmdResetSystem();
    LoaderResult ucmdMode(std::uint32_t operation);
    LoaderResult ucmdEraseLoop();
    LoaderResult ucmdWriteBody();
    LoaderResult ucmdWriteHead();
    LoaderResult ucmdWriteLoop(std::uint64_t next, std::uint64_t limit, std::uint64_t window,
                               const BlockRange& writtenBefore);
    LoaderResult checkImageFits() const;
    LoaderResult checkEraseArea() const;
    void drainResetReplies();
    // Milliseconds left of `limitMs` counted from `since` (clock time), at least 0.
    int remaining(qint64 since, int limitMs) const;
    void beginStep(const QString& logTitle, const QString& listTitle);
    void endStep(const QString& logTitle);
    LoaderResult escaped();
    LoaderResult report(const LoaderResult& result);

    LoaderView& view_;
    LoaderTimings timings_;
    LoaderClock ownClock_;
    LoaderClock& clock_;
    RoundTrips roundTrips_{timings_, [this] { return clock_.now(); }};
    LoaderState state_;
    UcmdLog log_;
    UcmdLink link_;
    int listLines_ = 0;
};

} // namespace rz::ucmd
