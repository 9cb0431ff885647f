#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>

#include <optional>

namespace rz::emu
{

// The gateway's registers: a name ("S70", "E02" ...) and its value, the text
// after "=" in listings and settings. Listing commands ("AT&V0", "AT&Vi" ...)
// map to the register names they show; "AT&V" without a table entry shows
// every register. Names and listing commands are case-sensitive ("AT&Vi" and
// "AT&VI" are different listings). Thread-safe.
class RegisterStore
{
  public:
    using Entry = QPair<QByteArray, QByteArray>;

    void set(const QByteArray& name, const QByteArray& value);
    std::optional<QByteArray> value(const QByteArray& name) const;
    bool contains(const QByteArray& name) const;
    void remove(const QByteArray& name);
    void clear();
    QList<Entry> all() const; // in the order the registers were first set

    void setListing(const QByteArray& command, const QList<QByteArray>& names);
    // Appends names to a listing (a new one when the command has none yet), so
    // that the pages sharing a listing can each add their registers.
    void addToListing(const QByteArray& command, const QList<QByteArray>& names);
    bool hasListing(const QByteArray& command) const;
    // The lines "NAME=value\r\n" of a listing; registers that do not exist are
    // left out. Empty optional when the command is no known listing.
    std::optional<QByteArray> listingBody(const QByteArray& command) const;

    // The factory reset puts back the registers as they were when this was called.
    void keepAsFactoryDefaults();
    void restoreFactoryDefaults();

  private:
    QByteArray lineOf(const QByteArray& name) const;

    mutable QMutex mutex_;
    QList<QByteArray> order_;
    QHash<QByteArray, QByteArray> values_;
    QHash<QByteArray, QList<QByteArray>> listings_;
    QList<QByteArray> factoryOrder_;
    QHash<QByteArray, QByteArray> factoryValues_;
};

} // namespace rz::emu
