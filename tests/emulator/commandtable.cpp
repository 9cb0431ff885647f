/*
 * Keeps the pattern and handler rows under one mutex and looks up the handler for a command line.
 */
#include "emulator/commandtable.h"

namespace rz::emu
{

void CommandTable::add(const CommandPattern& pattern, CommandHandler handler)
{
    QMutexLocker lock(&mutex_);
    rows_.append(Row{pattern, std::move(handler)});
}

std::optional<CommandHandler> CommandTable::find(const QByteArray& line) const
{
    QMutexLocker lock(&mutex_);
    for (auto it = rows_.crbegin(); it != rows_.crend(); ++it) {
        // The handler goes back as a copy, so the caller can run it after the lock is released.
        if (it->pattern.matches(line))
            return it->handler;
    }
    return std::nullopt;
}

void CommandTable::clear()
{
    QMutexLocker lock(&mutex_);
    rows_.clear();
}

} // namespace rz::emu
