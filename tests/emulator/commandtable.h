#pragma once

#include "emulator/commandpattern.h"
#include "emulator/reply.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <functional>
#include <optional>

namespace rz::emu
{

class Session;

// A handler runs in the emulator's thread with the session that received the
// command line (line end removed) and returns the answer.
using CommandHandler = std::function<Reply(Session& session, const QByteArray& line)>;

// The rows of command patterns and their handlers. A row added later wins over
// earlier rows that match the same line, so a test can override a standard
// command. Thread-safe.
class CommandTable
{
  public:
    void add(const CommandPattern& pattern, CommandHandler handler);
    std::optional<CommandHandler> find(const QByteArray& line) const;
    void clear();

  private:
    struct Row {
        CommandPattern pattern;
        CommandHandler handler;
    };
    mutable QMutex mutex_;
    QList<Row> rows_;
};

} // namespace rz::emu
