#pragma once

#include "emulator/arrivallog.h"
#include "emulator/bootfaults.h"
#include "emulator/commandtable.h"
#include "emulator/emulatorconfig.h"
#include "emulator/faultrules.h"
#include "emulator/flashimage.h"
#include "emulator/livestatestore.h"
#include "emulator/monitorcommands.h"
#include "emulator/receivedlog.h"
#include "emulator/recordstore.h"
#include "emulator/registerstore.h"
#include "emulator/voicestore.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>

namespace rz::emu
{

// Everything one emulated gateway keeps, shared by the public API (any thread)
// and the sessions (the emulator's thread). Thread-safe.
class EmulatorState
{
  public:
    EmulatorConfig config() const;
    void updateConfig(const std::function<void(EmulatorConfig&)>& change);

    RegisterStore& registers() { return registers_; }
    CommandTable& commands() { return commands_; }
    FaultRules& faults() { return faults_; }
    ReceivedLog& received() { return received_; }
    ArrivalLog& arrivals() { return arrivals_; }
    // What came while an answer the gateway had begun was not yet over.
    ArrivalLog& intoAnswers() { return intoAnswers_; }
    VoiceStore& voice() { return voice_; }
    FlashImage& flash() { return flash_; }
    BootFaults& bootFaults() { return bootFaults_; }
    RecordStore& records() { return records_; }
    LiveStateStore& liveState() { return liveState_; }
    MonitorStore& monitor() { return monitor_; }

    void setTelnetPort(quint16 port);
    quint16 telnetPort() const;
    void setSerialPath(const QString& path);
    QString serialPath() const;
    void setTerminalType(const QByteArray& type);
    QByteArray terminalType() const;
    void countTelnetConnection();
    int telnetConnections() const;
    // Bytes the serial line has carried to the tool, for the benchmarks' wire time.
    void countSerialBytesSent(qint64 bytes) { serialBytesSent_ += bytes; }
    qint64 serialBytesSent() const { return serialBytesSent_; }

  private:
    mutable QMutex mutex_;
    EmulatorConfig config_;
    quint16 telnetPort_ = 0;
    QString serialPath_;
    QByteArray terminalType_;
    int telnetConnections_ = 0;
    std::atomic<qint64> serialBytesSent_ = 0;

    RegisterStore registers_;
    CommandTable commands_;
    FaultRules faults_;
    ReceivedLog received_;
    ArrivalLog arrivals_;
    ArrivalLog intoAnswers_;
    VoiceStore voice_;
    FlashImage flash_;
    BootFaults bootFaults_;
    RecordStore records_;
    LiveStateStore liveState_;
    MonitorStore monitor_;
};

} // namespace rz::emu
