/*
 * Holds the log lines and call records a test sets, together with the settings that shape how they
 * are listed. Whole listings are cut into pages by listingPages(), while a record-by-record
 * listing reads the first record and removes it in separate calls. Each method takes the one mutex
 * for its own duration and hands out copies, so two calls in a row are not one atomic step.
 */
#include "emulator/recordstore.h"

#include <QDeadlineTimer>

namespace rz::emu
{

const QByteArray RecordStore::logHeader = "   date     time     event";
const QByteArray RecordStore::callHeader =
    "   date     time     type  cause   from/to groups  conn. durat.  aoc-info  gid";

void RecordStore::setLogLines(const QList<QByteArray>& lines)
{
    QMutexLocker lock(&mutex_);
    logLines_ = lines;
}

void RecordStore::setCallRecords(const QList<QByteArray>& records)
{
    QMutexLocker lock(&mutex_);
    callRecords_ = records;
}

QList<QByteArray> RecordStore::callRecords() const
{
    QMutexLocker lock(&mutex_);
    return callRecords_;
}

void RecordStore::setLinesPerPage(int lines)
{
    QMutexLocker lock(&mutex_);
    // At least one line a page: listingPages() steps by this number, and a step of 0 would never
    // reach the end.
    linesPerPage_ = qMax(1, lines);
}

QList<QByteArray> RecordStore::logPages() const
{
    QMutexLocker lock(&mutex_);
    // listingPages() is a free function that takes no lock, so it can be called with the mutex
    // held.
    return listingPages(logHeader, logLines_, linesPerPage_);
}

QList<QByteArray> RecordStore::callPages() const
{
    QMutexLocker lock(&mutex_);
    return listingPages(callHeader, callRecords_, linesPerPage_);
}

std::optional<QByteArray> RecordStore::firstCallRecord() const
{
    QMutexLocker lock(&mutex_);
    if (callRecords_.isEmpty())
        return std::nullopt;
    // The record is copied and stays in the list, so asking again without a removal gives the same
    // one.
    return callRecords_.first();
}

// Removes whatever record is first at this moment, which is the one read before only if the list
// was not replaced in between. An empty list is left as it is.
void RecordStore::removeFirstCallRecord()
{
    QMutexLocker lock(&mutex_);
    if (!callRecords_.isEmpty())
        callRecords_.removeFirst();
}

void RecordStore::setCallRecordsBeforeSilence(int records)
{
    QMutexLocker lock(&mutex_);
    recordsBeforeSilence_ = records;
}

int RecordStore::callRecordsBeforeSilence() const
{
    QMutexLocker lock(&mutex_);
    return recordsBeforeSilence_;
}

void RecordStore::setCallListingEnd(const CallListingEnd& end)
{
    QMutexLocker lock(&mutex_);
    callListingEnd_ = end;
}

RecordStore::CallListingEnd RecordStore::callListingEnd() const
{
    QMutexLocker lock(&mutex_);
    return callListingEnd_;
}

void RecordStore::setCallRecordAck(const CallRecordAck& ack)
{
    QMutexLocker lock(&mutex_);
    callRecordAck_ = ack;
}

RecordStore::CallRecordAck RecordStore::callRecordAck() const
{
    QMutexLocker lock(&mutex_);
    return callRecordAck_;
}

void RecordStore::setCallRecordSending(const CallRecordSending& sending)
{
    QMutexLocker lock(&mutex_);
    callRecordSending_ = sending;
}

RecordStore::CallRecordSending RecordStore::callRecordSending() const
{
    QMutexLocker lock(&mutex_);
    return callRecordSending_;
}

bool RecordStore::callTextDue() const
{
    QMutexLocker lock(&mutex_);
    return callTextDue_;
}

qint64 RecordStore::callTextSentAt() const
{
    QMutexLocker lock(&mutex_);
    return callTextSentAt_;
}

void RecordStore::noteCallTextDue(bool due)
{
    QMutexLocker lock(&mutex_);
    callTextDue_ = due;
}

void RecordStore::noteCallTextSent()
{
    // The time is taken before the lock, so waiting for the mutex does not make the text look
    // later than it was.
    const qint64 now = QDeadlineTimer::current().deadline();
    QMutexLocker lock(&mutex_);
    callTextSentAt_ = now;
}

QList<QByteArray> listingPages(const QByteArray& header, const QList<QByteArray>& lines, int linesPerPage)
{
    // The header counts as a line of the first page. Lines are joined by CR LF;
    // the last line of the listing ends with one too, like any answer body.
    QList<QByteArray> all{header};
    all += lines;
    QList<QByteArray> pages;
    // With 20 lines a page and 20 records there are 21 lines: the first page has the header and 19
    // records, the second has the last record. mid() shortens the last page by itself.
    for (qsizetype i = 0; i < all.size(); i += linesPerPage)
        pages.append(all.mid(i, linesPerPage).join("\r\n"));
    // There is at least one page here, because the header is there even when no lines are kept.
    pages.last() += "\r\n";
    return pages;
}

} // namespace rz::emu
