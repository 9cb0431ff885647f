/*
 * Lists the modems of the list file and starts the configuration dialog for a new or a chosen one.
 * The file is the master: after each change the rows are thrown away and read again by
 * refreshList. Each row carries the name's bytes next to its text, and these bytes identify the
 * record for configuring and removing. dataFolder has to be set before the dialog is shown, as
 * formActivate derives the file's path from it.
 */
#include "link/ui/isdnmodemsdialog.h"

#include "link/isdnmodems.h"
#include "link/ui/damagedmodemlist.h"
#include "link/ui/isdnconfigdialog.h"
#include "link/ui/linkmessages.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
#include "windows/msgbox.h"
#include "windows/prompts.h"

#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rz
{

IsdnModemsDialog::IsdnModemsDialog(IsdnConfigDialog& config, const Labels& labels, QWidget* parent)
    : QDialog(parent), config_(config), labels_(labels)
{
    setObjectName("fIsdnModems");
    setWindowTitle("ISDN modems");
    lstISDNModems_ = new QListWidget(this);
    lstISDNModems_->setObjectName("lstISDNModems");
    holdEightBitText(lstISDNModems_);
    auto makeButton = [this](const char* name, const char* text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        return button;
    };
    sbAdd_ = makeButton("sbAdd", "Add");
    sbConfig_ = makeButton("sbConfig", "Configure");
    sbRemove_ = makeButton("sbRemove", "Remove");
    sbClose_ = makeButton("sbClose", "Close");
    connect(sbAdd_, &QPushButton::clicked, this, &IsdnModemsDialog::sbAddClick);
    connect(sbConfig_, &QPushButton::clicked, this, &IsdnModemsDialog::sbConfigClick);
    connect(sbRemove_, &QPushButton::clicked, this, &IsdnModemsDialog::sbRemoveClick);
    connect(sbClose_, &QPushButton::clicked, this, &IsdnModemsDialog::sbCloseClick);
    connect(lstISDNModems_, &QListWidget::itemDoubleClicked, this, &IsdnModemsDialog::lstISDNModemsDblClick);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {sbAdd_, sbConfig_, sbRemove_})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(sbClose_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lstISDNModems_);
    layout->addLayout(buttons);
    // The labels replace the built-in texts once all the buttons exist.
    applyLabels(labels_);
}

void IsdnModemsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        formActivate();
}

void IsdnModemsDialog::formActivate()
{
    // The rz:: is needed because the member of the same name hides the function inside the class.
    isdnModemFile = rz::isdnModemFile(dataFolder);
    refreshList();
}

// Items are deleted here, so pointers to them taken earlier are no longer valid afterwards.
void IsdnModemsDialog::refreshList()
{
    lstISDNModems_->clear();
    // A negative count marks a damaged list. It is set aside with a message to the operator, and
    // the rows stay empty.
    if (isdnModemCount(isdnModemFile) < 0) {
        setAsideDamagedModemList(isdnModemFile, labels_);
        return;
    }
    QList<QByteArray> names;
    if (!isdnModemNames(isdnModemFile, names))
        return;
    // Each entry keeps the name's bytes, the key of its record.
    for (const QByteArray& name : names) {
        auto* item = new QListWidgetItem(toUi(name), lstISDNModems_);
        item->setData(Qt::UserRole, name);
    }
}

// Compares the stored bytes, not the shown text, which is the same comparison the configuration
// dialog makes on OK.
bool IsdnModemsDialog::nameInList(const QByteArray& name) const
{
    for (int i = 0; i < lstISDNModems_->count(); ++i)
        if (lstISDNModems_->item(i)->data(Qt::UserRole).toByteArray() == name)
            return true;
    return false;
}

// Starts from a fresh record so that nothing of an earlier Add is left in it.
void IsdnModemsDialog::clearNewRecord()
{
    newModemRecord_ = IsdnModemRecord();
    newModemRecord_.setComPort(1);
    newModemRecord_.setPortSettings(PortDcb::defaults());
}

// The fields are set before showModal, because the configuration dialog reads them while it is
// being shown. The rows are read again whatever the result; after Cancel the file is unchanged and
// the same names return, without a selection.
void IsdnModemsDialog::configure(const QByteArray& name, bool existing)
{
    config_.editedName = name;
    config_.modemFile = isdnModemFile;
    config_.editExisting = existing;
    config_.newModemRecord = newModemRecord_;
    showModal(config_);
    refreshList();
}

void IsdnModemsDialog::sbAddClick()
{
    clearNewRecord();
    QByteArray name;
    // Takes the lowest free number: with "ISDN Modem 1" and "ISDN Modem 3" in the list the
    // proposal is "ISDN Modem 2". The list is finite, so the loop ends.
    for (unsigned long n = 1;; ++n) {
        name = "ISDN Modem " + QByteArray::number(quint64(n));
        if (!nameInList(name))
            break;
    }
    configure(name, false);
}

void IsdnModemsDialog::sbConfigClick()
{
    const QListWidgetItem* item = lstISDNModems_->currentItem();
    // In a list widget an item can be current without being selected, so both are asked.
    if (!item || !item->isSelected())
        return;
    // The name is a copy that lives until configure returns, although refreshList deletes the item
    // before that.
    configure(item->data(Qt::UserRole).toByteArray(), true);
}

void IsdnModemsDialog::lstISDNModemsDblClick()
{
    sbConfigClick();
}

void IsdnModemsDialog::sbRemoveClick()
{
    const QListWidgetItem* item = lstISDNModems_->currentItem();
    if (!item || !item->isSelected())
        return;
    // The row number is taken now, since refreshList deletes the item.
    const int at = lstISDNModems_->row(item);
    if (!isdnModemDelete(isdnModemFile, item->data(Qt::UserRole).toByteArray()))
        msgBox(uiLabel(labels_, msgModemListNotWritten.label, msgModemListNotWritten.builtIn),
               uiLabel(labels_, 47, "Error"), mb::IconError);
    // The rows are read again after a failed removal too, so they show what the file really holds.
    refreshList();
    const int count = lstISDNModems_->count();
    if (count == 0)
        return;
    // Selects the row above the removed one: after removing row 2 that is row 1. Removing row 0
    // gives -1, which becomes row 0, the modem that moved up.
    lstISDNModems_->setCurrentRow(at - 1 >= 0 && at - 1 < count ? at - 1 : 0);
}

void IsdnModemsDialog::sbCloseClick()
{
    close();
}

void IsdnModemsDialog::applyLabels(const Labels& labels)
{
    setWindowTitle(uiLabel(labels, 667, "ISDN modems"));
    sbAdd_->setText(uiLabel(labels, 668, "Add"));
    sbConfig_->setText(uiLabel(labels, 669, "Configure"));
    sbRemove_->setText(uiLabel(labels, 670, "Remove"));
    sbClose_->setText(uiLabel(labels, 571, "Close"));
}

} // namespace rz
