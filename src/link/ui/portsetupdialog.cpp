/*
 * Lets the operator edit five values of a port settings block. setSettings keeps a copy of the
 * block, or the defaults when it is blank, and turns its values into list selections; settings
 * starts from that kept block and writes the selections over it. Speed and data bits travel as
 * item data, while parity, stop bits and flow control travel as list positions, so the order of
 * those three lists is part of the logic.
 */
#include "link/ui/portsetupdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace rz
{

namespace
{
// The values are the positions of the entries in the flow control list, so the two must change
// together.
enum Flow { FlowXonXoff = 0, FlowHardware = 1, FlowNone = 2 };

QComboBox* makeBox(QWidget* parent, const char* name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

// Selects the item whose data is `value`, adding it when the list lacks it.
void selectData(QComboBox* box, int value, const QString& text)
{
    // A speed of 28800 is not in the list: findData gives -1, the item is appended behind the 13
    // built-in speeds and index 13 is selected. It stays in the list for later calls.
    int at = box->findData(value);
    if (at < 0) {
        box->addItem(text, value);
        at = box->count() - 1;
    }
    box->setCurrentIndex(at);
}
} // namespace

PortSetupDialog::PortSetupDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("fPortSetup");
    setWindowTitle("Port settings");
    cbBitsPerSecond_ = makeBox(this, "cbBitsPerSecond", {});
    for (int rate : {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200, 230400})
        cbBitsPerSecond_->addItem(QString::number(rate), rate);
    cbDataBits_ = makeBox(this, "cbDataBits", {});
    for (int bits = 5; bits <= 8; ++bits)
        cbDataBits_->addItem(QString::number(bits), bits);
    // The position is stored as the parity number and read back the same way, so entries here and
    // in the stop bits list cannot be reordered or translated into another order.
    cbParity_ = makeBox(this, "cbParity", {"None", "Odd", "Even", "Mark", "Space"});
    cbStopBits_ = makeBox(this, "cbStopBits", {"1", "1.5", "2"});
    cbFlowControl_ = makeBox(this, "cbFlowControl", {"Xon / Xoff", "Hardware", "None"});

    auto* form = new QFormLayout;
    form->addRow("Bits per second :", cbBitsPerSecond_);
    form->addRow("Data bits :", cbDataBits_);
    form->addRow("Parity :", cbParity_);
    form->addRow("Stop bits :", cbStopBits_);
    form->addRow("Flow control :", cbFlowControl_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("sbOk");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("sbCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void PortSetupDialog::setSettings(const QString& portTitle, const PortDcb& dcb)
{
    dcb_ = dcb.isBlank() ? PortDcb::defaults() : dcb;
    setWindowTitle(portTitle);
    selectData(cbBitsPerSecond_, int(dcb_.baudRate()), QString::number(dcb_.baudRate()));
    selectData(cbDataBits_, dcb_.dataBits(), QString::number(dcb_.dataBits()));
    // A stored parity above SpaceParity has no entry and shows as None; settings then writes None
    // back.
    cbParity_->setCurrentIndex(dcb_.parity() <= PortDcb::SpaceParity ? dcb_.parity() : 0);
    cbStopBits_->setCurrentIndex(dcb_.stopBits() <= PortDcb::TwoStop ? dcb_.stopBits() : 0);
    // CTS flow is tested first: a block with both kinds of flow control set shows Hardware, and
    // settings then clears its Xon/Xoff flag.
    cbFlowControl_->setCurrentIndex(dcb_.ctsFlow() ? FlowHardware : dcb_.xonXoff() ? FlowXonXoff : FlowNone);
}

PortDcb PortSetupDialog::settings() const
{
    PortDcb dcb = dcb_;
    dcb.setBaudRate(quint32(cbBitsPerSecond_->currentData().toInt()));
    dcb.setDataBits(quint8(cbDataBits_->currentData().toInt()));
    dcb.setParity(quint8(cbParity_->currentIndex()));
    dcb.setStopBits(quint8(cbStopBits_->currentIndex()));
    // Both flags come from one choice, so at most one of them ends up set, and None clears both.
    dcb.setCtsFlow(cbFlowControl_->currentIndex() == FlowHardware);
    dcb.setXonXoff(cbFlowControl_->currentIndex() == FlowXonXoff);
    return dcb;
}

} // namespace rz
