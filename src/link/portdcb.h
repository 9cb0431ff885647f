#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace rz
{

// The 28-byte serial port settings block that ISDNModems.dat keeps for each
// modem, in the layout of the Windows DCB structure (little-endian). The
// block is kept whole, so every byte another program wrote survives; the
// accessors touch only their own bits.
class PortDcb
{
  public:
    static constexpr int Size = 28;
    enum Parity : quint8 { NoParity = 0, OddParity = 1, EvenParity = 2, MarkParity = 3, SpaceParity = 4 };
    enum StopBits : quint8 { OneStop = 0, OneAndHalfStop = 1, TwoStop = 2 };

    PortDcb() : bytes_(Size, '\0') {}
    // Shorter input is padded with zeros, longer input cut.
    explicit PortDcb(const QByteArray& bytes);

    // The settings a port starts with: 9600 Bd 8N1, binary, DTR and RTS on.
    static PortDcb defaults();

    const QByteArray& bytes() const { return bytes_; }
    bool isBlank() const { return bytes_.count('\0') == Size; }

    quint32 baudRate() const { return dword(4); }
    void setBaudRate(quint32 rate) { setDword(4, rate); }
    quint8 dataBits() const { return quint8(bytes_[18]); }
    void setDataBits(quint8 bits) { bytes_[18] = char(bits); }
    quint8 parity() const { return quint8(bytes_[19]); }
    void setParity(quint8 parity) { bytes_[19] = char(parity); }
    quint8 stopBits() const { return quint8(bytes_[20]); }
    void setStopBits(quint8 stopBits) { bytes_[20] = char(stopBits); }
    bool ctsFlow() const { return flag(2); }
    void setCtsFlow(bool on) { setFlag(2, on); }
    bool xonXoff() const { return flag(8) && flag(9); }
    void setXonXoff(bool on);

    bool operator==(const PortDcb& other) const { return bytes_ == other.bytes_; }

  private:
    quint32 dword(int offset) const;
    void setDword(int offset, quint32 value);
    void setWord(int offset, quint16 value);
    bool flag(int bit) const { return (dword(8) >> bit) & 1u; }
    void setFlag(int bit, bool on);

    QByteArray bytes_;
};

} // namespace rz
