/*
 * Stores register values by name and builds the text of listing commands from them. The hash gives
 * the value and a separate name list keeps the order of first setting, so the two must change
 * together. Listings hold names only and look the values up when asked, so a later set() shows in
 * them. Public methods take the mutex; lineOf() relies on its caller holding it.
 */
#include "emulator/registerstore.h"

namespace rz::emu
{

void RegisterStore::set(const QByteArray& name, const QByteArray& value)
{
    QMutexLocker lock(&mutex_);
    // A name enters the order only once; setting it again changes the value but not its place.
    if (!values_.contains(name))
        order_.append(name);
    values_.insert(name, value);
}

std::optional<QByteArray> RegisterStore::value(const QByteArray& name) const
{
    QMutexLocker lock(&mutex_);
    const auto it = values_.constFind(name);
    if (it == values_.cend())
        return std::nullopt;
    return *it;
}

bool RegisterStore::contains(const QByteArray& name) const
{
    QMutexLocker lock(&mutex_);
    return values_.contains(name);
}

void RegisterStore::remove(const QByteArray& name)
{
    QMutexLocker lock(&mutex_);
    // Listings may still name the register; lineOf() then gives an empty line for it, and it shows
    // again if it is set later.
    values_.remove(name);
    order_.removeAll(name);
}

void RegisterStore::clear()
{
    QMutexLocker lock(&mutex_);
    // Listings and the kept factory defaults survive a clear.
    values_.clear();
    order_.clear();
}

QList<RegisterStore::Entry> RegisterStore::all() const
{
    QMutexLocker lock(&mutex_);
    QList<Entry> result;
    for (const QByteArray& name : order_)
        result.append({name, values_.value(name)});
    return result;
}

void RegisterStore::setListing(const QByteArray& command, const QList<QByteArray>& names)
{
    QMutexLocker lock(&mutex_);
    listings_.insert(command, names);
}

void RegisterStore::addToListing(const QByteArray& command, const QList<QByteArray>& names)
{
    QMutexLocker lock(&mutex_);
    // operator[] creates an empty list for a command not seen before.
    listings_[command].append(names);
}

bool RegisterStore::hasListing(const QByteArray& command) const
{
    QMutexLocker lock(&mutex_);
    return listings_.contains(command);
}

std::optional<QByteArray> RegisterStore::listingBody(const QByteArray& command) const
{
    QMutexLocker lock(&mutex_);
    const auto it = listings_.constFind(command);
    // A table entry for "AT&V" takes precedence; without one, the command falls back to all
    // registers in their set order.
    const bool everything = it == listings_.cend() && command == "AT&V";
    if (it == listings_.cend() && !everything)
        return std::nullopt;
    QByteArray body;
    for (const QByteArray& name : everything ? order_ : *it)
        body += lineOf(name);
    return body;
}

QByteArray RegisterStore::lineOf(const QByteArray& name) const
{
    // No lock here: listingBody() already holds the mutex, and QMutex is not recursive by default.
    const auto it = values_.constFind(name);
    if (it == values_.cend())
        return {};
    return name + "=" + *it + "\r\n";
}

void RegisterStore::keepAsFactoryDefaults()
{
    QMutexLocker lock(&mutex_);
    factoryOrder_ = order_;
    factoryValues_ = values_;
}

void RegisterStore::restoreFactoryDefaults()
{
    QMutexLocker lock(&mutex_);
    // Listings are not part of the defaults and stay as they are. If no defaults were ever kept,
    // this empties the registers.
    order_ = factoryOrder_;
    values_ = factoryValues_;
}

} // namespace rz::emu
