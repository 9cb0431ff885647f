#pragma once

#include "emulator/udpboard.h"
#include "firmware/ucmd/boardloader.h"
#include "platform/userfolders.h"
#include "support/steppedloaderclock.h"
#include "ucmd_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace rz::emu
{

inline void PrintTo(UdpBoard::RefusalAddress reading, std::ostream* out)
{
    switch (reading) {
    case UdpBoard::RefusalAddress::Block:
        *out << "NamingTheBlock";
        return;
    case UdpBoard::RefusalAddress::FailedByte:
        *out << "NamingTheFailedByte";
        return;
    case UdpBoard::RefusalAddress::Nothing:
        *out << "NamingNothing";
        return;
    }
}

} // namespace rz::emu

namespace ucmdtest
{

inline constexpr std::uint32_t kStart = 0x00040000;
inline constexpr std::uint32_t kAreaSize = 0x00020000; // 128 KiB
inline constexpr char erasedByte = char(0xFF);
inline constexpr char untouchedByte = char(0xA5);

// How an emulated board opens its write window, and whether it refuses a
// block it has already stored.
struct BoardKind {
    const char* name;
    rz::emu::UdpBoard::WriteWindow window;
    bool refusesRepeats;
};

inline void PrintTo(const BoardKind& kind, std::ostream* out)
{
    *out << kind.name;
}

inline constexpr BoardKind boardKinds[] = {
    {"PastFirstGap", rz::emu::UdpBoard::WriteWindow::PastFirstGap, false},
    {"AnyOrder", rz::emu::UdpBoard::WriteWindow::PastFurthestBlock, false},
    {"InOrder", rz::emu::UdpBoard::WriteWindow::InOrder, false},
    {"PastFirstGapRefusingRepeats", rz::emu::UdpBoard::WriteWindow::PastFirstGap, true},
    {"AnyOrderRefusingRepeats", rz::emu::UdpBoard::WriteWindow::PastFurthestBlock, true},
    {"InOrderRefusingRepeats", rz::emu::UdpBoard::WriteWindow::InOrder, true},
};

inline QByteArray rawImage(int size, int seed)
{
    QByteArray bytes(size, '\0');
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 16);
    }
    bytes[0] = char(0xC2);
    bytes[1] = '\0';
    return bytes;
}

inline rz::ucmd::LoaderTimings fastTimings()
{
    rz::ucmd::LoaderTimings t;
    t.modeRepeatMs = 150;
    t.eraseRepeatMs = 150;
    t.eraseStallMs = 1500;
    t.writeStallMs = 1500;
    t.writeRepeatMs = 300;
    t.writeFirstRepeatMs = 1000;
    t.resetDrainMs = 100;
    return t;
}

// The tool's own timings. Only the drain of replies after the reset, which
// no test of the write is about, is shortened.
inline rz::ucmd::LoaderTimings shippedTimings()
{
    rz::ucmd::LoaderTimings t;
    t.resetDrainMs = 100;
    return t;
}

// The WRITEs the loader sent: those the board got and those lost on the way.
inline int writesSent(const rz::emu::UdpBoard& b)
{
    return int(b.addressesOf(rz::ucmd::WRITE).size()) + b.dropped(rz::ucmd::WRITE);
}

// Each block goes once, and once more for each of its sends that the board
// never took or never answered: lost either way, or thrown away past a gap.
// A few more may go while a window waits at a gap: a block whose WROK was
// late, not lost, going back behind the oldest one. Every lost send raises
// this bound, so it cannot see a loader that floods a link that has dropped
// out, whose sends are all lost: the dropout test bounds those on their own.
inline constexpr int fewMoreWrites = 3;

inline void expectWritesBounded(const rz::emu::UdpBoard& b, const QByteArray& file)
{
    const int blocks = int((file.size() + 1023) / 1024);
    const int lost = b.dropped(rz::ucmd::WRITE) + b.dropped(rz::ucmd::WROK) + b.thrownAway();
    EXPECT_LE(writesSent(b), blocks + lost + fewMoreWrites)
        << blocks << " blocks, " << lost << " sends lost or thrown away";
}

// A temporary documents folder for the loader log, the emulated board and
// the dialling list window of one test. The boards the fixture sets up and
// the loader run against them go by a clock the test moves: every run goes
// the same way, however busy the machine is.
class UcmdLoaderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        rz::setUserFolderRootsForTest(dir.path() + "/docs", dir.path() + "/data");
        setUpBoard(board);
    }
    // The fixture's login, memory area and clock, also for a case's own board.
    void setUpBoard(rz::emu::UdpBoard& b, bool login = true)
    {
        b.setClock(&clock);
        if (login)
            b.setCredentials("admin", "pa55word");
        b.setArea(kStart, kAreaSize, 0x8000, 0x2000);
    }
    // The fixture's board as one sector (a single ERASE) of this kind, with
    // these faults, against the tool's own timings.
    void setUpOneSectorBoard(const BoardKind& kind, const rz::emu::UdpBoardFaults& faults)
    {
        timings = shippedTimings();
        board.setArea(kStart, kAreaSize, kAreaSize, 0x2000);
        board.setWriteWindow(kind.window);
        board.setRefuseRepeatedWrites(kind.refusesRepeats);
        board.setFaults(faults);
    }
    void TearDown() override
    {
        board.stop();
        rz::setUserFolderRootsForTest({}, {});
    }

    QString writeFile(const QByteArray& bytes, const QString& name = "D7403-U-02.31.05.OUT")
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    rz::ucmd::LoaderResult upgrade(const QString& file, const char* memory = "/kelp",
                                   const QString& login = "admin:pa55word")
    {
        if (board.port() == 0) {
            EXPECT_TRUE(board.start());
        }
        return runAgainst(board, file, memory, login);
    }

    // One upgrade as the firmware page runs it, against this board, on the
    // board's clock.
    rz::ucmd::LoaderResult runAgainst(const rz::emu::UdpBoard& target, const QString& file,
                                      const char* memory = "/kelp", const QString& login = "admin:pa55word")
    {
        std::optional<SteppedLoaderClock> stepped;
        if (target.clock())
            stepped.emplace(*target.clock(), target.port());
        rz::ucmd::BoardLoader loader(view, timings, stepped ? &*stepped : nullptr);
        loader.ldrResetState();
        rz::ucmd::LoaderResult result = loader.ldrParseArgs(
            {"", "/write", memory, QStringLiteral("127.0.0.1:%1").arg(target.port()), login, file});
        if (!result.ok())
            return result;
        result = loader.ldrAllocImage();
        if (result.ok())
            result = loader.ldrRun();
        loader.ldrCloseLog();
        loader.ldrCloseSocket();
        loader.ldrFreeImage();
        return result;
    }

    QByteArray logText() const
    {
        QFile file(rz::documentsFolder() + "D5edev.log");
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // The area as the image should leave it: the file, the rest of its last
    // kilobyte zero, then erased flash.
    static QByteArray flashed(const QByteArray& file)
    {
        QByteArray expected = file;
        expected.append(QByteArray((1024 - file.size() % 1024) % 1024, '\0'));
        expected.append(QByteArray(int(kAreaSize) - expected.size(), erasedByte));
        return expected;
    }

    QTemporaryDir dir;
    rz::emu::SteppedClock clock; // outlives every board
    rz::emu::UdpBoard board;
    RecordingLoaderView view;
    rz::ucmd::LoaderTimings timings = fastTimings();
};

} // namespace ucmdtest
