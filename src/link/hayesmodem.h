#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QTimer;

namespace rz
{

class ConnectUi;
class Link;
class ModemUi;
class SerialPort;

// A dial-up modem on a serial port, as the modem list shows it.
struct HayesModemEntry {
    QString portName;
    // First line of the modem's answer to "ATI" as it sent it, or what the
    // system knows of the port in the code page's bytes; empty when nothing
    // answered.
    QByteArray identification;
    // The list item's text in the code page's bytes, which are also the
    // stored modem name.
    QByteArray name() const;
};

// Every port of `ports`, named by what the system knows of it; nothing is
// written to any of them.
QList<HayesModemEntry> hayesListModems(const QStringList& ports);
// Asks the modem on `port` who it is ("ATI"): the first line of its answer
// within `answerMs`, empty when nothing answered. Only on the operator's request.
QByteArray hayesProbeModem(const QString& port, int answerMs = 500);

// The dial-up link over a Hayes AT modem: dials with "ATD" and the number,
// follows the result codes in the dialing window and, once connected, hands
// the modem's port to the link as its handle. Lives in the GUI thread.
class HayesModem : public QObject
{
    Q_OBJECT
  public:
    enum DialResult { Connected = 0, LineUnusable = 1, NoConnection = 7 };

    HayesModem(Link& link, ConnectUi& ui, ModemUi& windows, QObject* parent = nullptr);
    ~HayesModem() override;

    // The modem list of the communication settings; the stored modem
    // position of the link record indexes it.
    void setModems(const QList<HayesModemEntry>& modems) { modems_ = modems; }
    const QList<HayesModemEntry>& modems() const { return modems_; }
    // Lists the modems on `ports` afresh, without writing to them; returns
    // their names.
    QStringList refreshModems(const QStringList& ports);
    // Probes the modem at list position `index`; returns its new name (empty
    // when there is no such position).
    QString probeModem(int index, int answerMs = 500);
    QString modemPort(int index) const;

    // The silence around the "+++" escape (1 s on most modems).
    void setGuardTimeMs(int ms) { guardMs_ = ms; }
    // How the port is set up for a connected call; false when it cannot be.
    void setCallSetup(std::function<bool(SerialPort&)> setup) { callSetup_ = std::move(setup); }

    // Dials `number` on the modem at the link's modem position (the first
    // modem when the position is outside the list). Connected: the link's
    // handle is the modem's port. A dial that has not ended after the link's
    // modem time-out (seconds, when above 0) is given up.
    DialResult dialCall(const QByteArray& number);
    // Dials and reports a failure; true only when connected.
    bool dialModem(const QByteArray& number);
    // Ends the call of the link's handle: DTR drop, else "+++" and "ATH";
    // the port is closed and the handle cleared.
    void hangUp();

  private:
    void poll();
    bool resultLine(const QByteArray& line);
    void callEnded();
    void abortDial();
    void hangUpCall(SerialPort& port);

    Link& link_;
    ConnectUi& ui_;
    ModemUi& windows_;
    QList<HayesModemEntry> modems_;
    int guardMs_ = 1000;
    std::function<bool(SerialPort&)> callSetup_;

    // The call being dialled.
    std::shared_ptr<SerialPort> port_;
    QTimer* pollTimer_;
    QElapsedTimer dialClock_;
    QByteArray line_;
    bool callActive_ = false;
    bool dataReady_ = false;
};

} // namespace rz
