/*
 * Guards the gateway's configuration, its transport details and the count of Telnet connections
 * with one mutex. Getters return copies, so a caller holds a snapshot that later changes do not
 * touch.
 */
#include "emulator/emulatorstate.h"

namespace rz::emu
{

EmulatorConfig EmulatorState::config() const
{
    QMutexLocker lock(&mutex_);
    return config_;
}

void EmulatorState::updateConfig(const std::function<void(EmulatorConfig&)>& change)
{
    QMutexLocker lock(&mutex_);
    // The change runs with the mutex held, which makes it one step for other threads. It must not
    // call config() or another locking method of this object: the mutex is not recursive and the
    // thread would block itself.
    change(config_);
}

void EmulatorState::setTelnetPort(quint16 port)
{
    QMutexLocker lock(&mutex_);
    telnetPort_ = port;
}

quint16 EmulatorState::telnetPort() const
{
    QMutexLocker lock(&mutex_);
    return telnetPort_;
}

void EmulatorState::setSerialPath(const QString& path)
{
    QMutexLocker lock(&mutex_);
    serialPath_ = path;
}

QString EmulatorState::serialPath() const
{
    QMutexLocker lock(&mutex_);
    return serialPath_;
}

void EmulatorState::setTerminalType(const QByteArray& type)
{
    QMutexLocker lock(&mutex_);
    terminalType_ = type;
}

QByteArray EmulatorState::terminalType() const
{
    QMutexLocker lock(&mutex_);
    return terminalType_;
}

void EmulatorState::countTelnetConnection()
{
    QMutexLocker lock(&mutex_);
    ++telnetConnections_;
}

int EmulatorState::telnetConnections() const
{
    QMutexLocker lock(&mutex_);
    return telnetConnections_;
}

} // namespace rz::emu
