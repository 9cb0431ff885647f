#pragma once

#include "link/comm.h"
#include "platform/telnetclient.h"

#include <QObject>
#include <QPointer>
#include <atomic>

namespace rz
{

// What the link reports to the windows: the progress line of the load/save
// progress window.
class LinkUi
{
  public:
    virtual ~LinkUi() = default;
    virtual void showProgress(const QByteArray& line) = 0;
};

// The one road to the gateway: the current link record `comm` and the
// operations that write to and read from it on every link type.
//
// Reads and the answer collection may run in worker threads; received Telnet
// text arrives in the GUI thread and is handed over through the guarded
// receive buffer of `comm`.
class Link : public QObject
{
    Q_OBJECT
  public:
    explicit Link(QObject* parent = nullptr);
    ~Link() override;

    TComm comm;
    std::atomic<qint64> lastActivityTime{0};
    std::atomic<bool> telnetReadBusy{false};
    std::atomic<bool> telnetDataSeen{false};

    void setUi(LinkUi* ui) { ui_ = ui; }

    // The Telnet client of a LAN link; its received text goes through
    // telnetDataAvailable(). The client is owned elsewhere.
    void attachTelnetClient(TelnetClient* client);
    TelnetClient* telnetClient() const { return telnetClient_; }
    void telnetDataAvailable(const QByteArray& text);

    // --- dispatching operations ---------------------------------------------
    qint32 commWrite(const TComm& link, const QByteArray& data, bool noLog = false);
    QByteArray commRead(int size);
    QByteArray commReadTimeout(int size, double seconds);

    // --- primitives ----------------------------------------------------------
    std::shared_ptr<SerialPort> openComPort(const QString& portName, qint32 speed);
    bool setCommTimeouts(const TComm& link);
    qint32 comWrite(SerialPort* handle, const QByteArray& data, bool noLog = false);
    QByteArray comReadText(SerialPort* handle, int count);
    char comReadByte(SerialPort* handle);
    qint32 modemWriteOverlapped(SerialPort* handle, const QByteArray& data, bool noLog = false);
    QByteArray modemReadOverlapped(SerialPort* handle, int count, double seconds);
    qint32 telnetSendText(const QByteArray& text, bool noLog = false);
    bool telnetSendChar(char c);

    // --- answers and commands ------------------------------------------------
    static bool isAnswerComplete(const QByteArray& answer);
    // The answer closes with the result line "OK" (an echoed command or a
    // value that merely contains "OK" does not count).
    static bool isOkAnswer(const QByteArray& answer);

    QByteArray readAnswer(int size);
    // Appends CR LF, writes, waits `ms` on the seconds clock, reads once.
    // Returns the answer, or an empty text after a short write (then
    // `answer` is left as it was).
    QByteArray sendAndWait(QByteArray command, QByteArray& answer, int size, int ms, bool noLog = false);
    QByteArray sendAndReadAnswer(const QByteArray& command, QByteArray& answer, int size, bool& error,
                                 bool noLog = false);
    QByteArray sendCommand(const QByteArray& command, QByteArray& answer, int size, bool noLog = false);
    bool sendWithRetry(const QByteArray& command, QByteArray& answer, int size, QByteArray& errorList,
                       const QByteArray& errorText, bool noLog = false);

    // True while an exchange runs; a timer handler that fires inside one of
    // its waits must not start another exchange on the link.
    bool inExchange() const { return exchangeDepth_ > 0; }

    // The LOG of the current link, when it is wanted and open.
    void logWrite(const QByteArray& data, bool noLog);
    void logRead(const QByteArray& text);

  private:
    QByteArray telnetRead(int size, double limitSeconds);
    QByteArray readAnswerTelnet(int size);
    QByteArray readAnswerModem(int size);
    QByteArray keepWithinSize(const QByteArray& text, int size);
    void touch();

    LinkUi* ui_ = nullptr;
    QPointer<TelnetClient> telnetClient_;
    QMetaObject::Connection telnetConnection_;
    std::atomic<int> exchangeDepth_{0};
    friend class ExchangeScope;
};

} // namespace rz
