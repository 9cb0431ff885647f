#pragma once

#include "link/portdcb.h"

#include <QDialog>

class QComboBox;

namespace rz
{

// The settings of a modem's port: speed, data bits, parity, stop bits and
// flow control, taken from and given back as the stored settings block.
class PortSetupDialog : public QDialog
{
    Q_OBJECT
  public:
    explicit PortSetupDialog(QWidget* parent = nullptr);

    void setSettings(const QString& portTitle, const PortDcb& dcb);
    // The shown choices written into the block it was given; its other
    // bytes stay as they were.
    PortDcb settings() const;

  private:
    QComboBox* cbBitsPerSecond_;
    QComboBox* cbDataBits_;
    QComboBox* cbParity_;
    QComboBox* cbStopBits_;
    QComboBox* cbFlowControl_;
    PortDcb dcb_;
};

} // namespace rz
