#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <optional>

namespace rz::emu
{

// A listing as the pages the gateway sends, `linesPerPage` lines to a page,
// the header line first.
QList<QByteArray> listingPages(const QByteArray& header, const QList<QByteArray>& lines, int linesPerPage);

// The gateway's LOG and call data records. Listings are sent page by page,
// a given number of lines to a page. Thread-safe.
class RecordStore
{
  public:
    static const QByteArray logHeader;
    static const QByteArray callHeader;

    void setLogLines(const QList<QByteArray>& lines);
    void setCallRecords(const QList<QByteArray>& records);
    QList<QByteArray> callRecords() const;
    void setLinesPerPage(int lines);

    // The listings as pages, the header line first; empty when nothing is kept.
    QList<QByteArray> logPages() const;
    QList<QByteArray> callPages() const;

    // The oldest call record, if any; removed only by removeFirstCallRecord().
    std::optional<QByteArray> firstCallRecord() const;
    void removeFirstCallRecord();
    // A fault: the record-by-record listing sends this many records and then
    // nothing more, neither a record nor its "OK". Negative: never silent.
    void setCallRecordsBeforeSilence(int records);
    int callRecordsBeforeSilence() const;
    // How the record-by-record listing ends once no record is left: `text`
    // ("\r\nOK\r\n", or one of the other ends such as a bare "#"), then
    // `later` that many milliseconds after it, when there is one.
    struct CallListingEnd {
        QByteArray text = "\r\nOK\r\n";
        QByteArray later;
        int laterMs = 0;
    };
    void setCallListingEnd(const CallListingEnd& end);
    CallListingEnd callListingEnd() const;
    // How the record-by-record listing answers each "#": with its echo
    // first when `echo` (a gateway whose echo is on), and the next record,
    // or the listing's end, `nextAfterMs` milliseconds later. The echo of
    // the command itself is the session's (GatewayEmulator::setEcho): a
    // gateway may echo both, either one or neither.
    // From the `lateFrom`-th "#" that acknowledges a record on (1: the
    // first; 0: none) what comes next comes `lateMs` after it instead.
    struct CallRecordAck {
        bool echo = false;
        int nextAfterMs = 0;
        int lateFrom = 0;
        int lateMs = 0;
        // How long after the `n`-th acknowledging "#" the next text comes.
        int afterHashMs(int n) const { return lateFrom > 0 && n >= lateFrom ? lateMs : nextAfterMs; }
    };
    void setCallRecordAck(const CallRecordAck& ack);
    CallRecordAck callRecordAck() const;
    // How the record-by-record listing sends its records: the first one
    // `firstAfterMs` after the command; each in two halves, the second
    // `pauseInsideMs` after the first (0: whole); and whether a record (or
    // the end, or the half of a record) still due when the tool leaves the
    // listing goes out all the same (`dueSentWhenLeft`), as a gateway that
    // was already sending it may; otherwise it stays unsent.
    struct CallRecordSending {
        int firstAfterMs = 0;
        int pauseInsideMs = 0;
        bool dueSentWhenLeft = false;
    };
    void setCallRecordSending(const CallRecordSending& sending);
    CallRecordSending callRecordSending() const;
    // Whether the record-by-record listing still owes text (a record, its
    // second half or the end) that it will send, and when it last sent
    // some (the steady clock of QDeadlineTimer::current(), in ms).
    bool callTextDue() const;
    qint64 callTextSentAt() const;
    void noteCallTextDue(bool due);
    void noteCallTextSent();

  private:
    mutable QMutex mutex_;
    QList<QByteArray> logLines_;
    QList<QByteArray> callRecords_;
    int linesPerPage_ = 20;
    int recordsBeforeSilence_ = -1;
    CallListingEnd callListingEnd_;
    CallRecordAck callRecordAck_;
    CallRecordSending callRecordSending_;
    bool callTextDue_ = false;
    qint64 callTextSentAt_ = 0;
};

} // namespace rz::emu
