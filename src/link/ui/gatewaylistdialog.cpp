/*
 * Keeps a list box in step with the gateway list file. No list object is held: the file is opened
 * again where it is needed, so the rows are only a copy of its names. formActivate refills them
 * when the dialog is shown, when the entry dialog reports a stored gateway and when it closes, and
 * gatewayListIndex carries the selection across refills. Code that changes the rows sets filling_
 * meanwhile, or the row signal would overwrite that index. Connecting marks the gateway in the
 * shared CurrentGateway first and then runs the callbacks set by the owner.
 */
#include "link/ui/gatewaylistdialog.h"

#include "link/currentgateway.h"
#include "link/gatewaylistfile.h"
#include "link/ui/newgatewaydialog.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
#include "windows/msgbox.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rz
{

GatewayListDialog::GatewayListDialog(CurrentGateway& gateways, NewGatewayDialog& newGateway,
                                     const Labels& labels, QWidget* parent)
    : FrameDialog(parent), gateways_(gateways), newGateway_(newGateway), labels_(labels)
{
    setObjectName("fGatewayList");
    buildControls();
    applyLabels(labels_);
    // The entry dialog is a reference handed in, not owned here. With this dialog as the context
    // object, Qt drops both connections when it is destroyed.
    connect(&newGateway_, &NewGatewayDialog::gatewayStored, this,
            [this](const QByteArray& name) { gatewayStored(name); });
    connect(&newGateway_, &NewGatewayDialog::closedForOpener, this,
            [this](QWidget* opener) { newGatewayClosed(opener); });
}

void GatewayListDialog::buildControls()
{
    lbGateways_ = new QListWidget(this);
    holdEightBitText(lbGateways_);
    lbGateways_->setObjectName("lbGateways");
    // Mouse events of a scroll area arrive at its viewport, so a filter on the list widget itself
    // would not see the double click.
    lbGateways_->viewport()->installEventFilter(this);
    auto makeButton = [this](const char* name) {
        auto* button = new QPushButton(this);
        button->setObjectName(name);
        return button;
    };
    sbNew_ = makeButton("sbNew");
    sbEdit_ = makeButton("sbEdit");
    sbRemove_ = makeButton("sbRemove");
    sbRemoveAll_ = makeButton("sbRemoveAll");
    sbConnect_ = makeButton("sbConnect");
    sbQuit_ = makeButton("sbQuit");

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {sbNew_, sbEdit_, sbRemove_, sbRemoveAll_, sbConnect_})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(sbQuit_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lbGateways_, 1);
    layout->addLayout(buttons);

    // The signal also fires when code clears the list, takes a row out or sets the row; filling_
    // tells those cases from a choice of the operator.
    connect(lbGateways_, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_)
            lbGatewaysClick();
    });
    connect(sbNew_, &QPushButton::clicked, this, [this] { sbNewClick(); });
    connect(sbEdit_, &QPushButton::clicked, this, [this] { sbEditClick(); });
    connect(sbRemove_, &QPushButton::clicked, this, [this] { sbRemoveClick(); });
    connect(sbRemoveAll_, &QPushButton::clicked, this, [this] { sbRemoveAllClick(); });
    connect(sbConnect_, &QPushButton::clicked, this, [this] { sbConnectClick(); });
    connect(sbQuit_, &QPushButton::clicked, this, [this] { sbQuitClick(); });
}

void GatewayListDialog::applyLabels(const Labels& labels)
{
    const auto text = [&labels](int number, const char* builtIn) {
        return uiLabel(labels, number, QString::fromLatin1(builtIn));
    };
    sbNew_->setText(text(91, "New"));
    sbEdit_->setText(text(92, "Edit"));
    sbRemove_->setText(text(93, "Remove"));
    sbRemoveAll_->setText(text(94, "Remove all"));
    sbConnect_->setText(text(96, "Connect"));
    setWindowTitle(text(97, "Gateway list"));
    sbQuit_->setText(text(90, "Cancel"));
}

void GatewayListDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example on restoring a minimised
    // window. The rows are refilled only when the program itself shows the dialog.
    if (!event->spontaneous())
        formActivate();
}

// Rebuilds the rows from the file and puts the remembered selection back. When the list is not
// accessible the old rows stay as they are.
void GatewayListDialog::formActivate()
{
    const GatewayListFile list(gateways_.gatewayListPath(), gateways_.secrets());
    if (!list.accessible())
        return;
    filling_ = true;
    lbGateways_->clear();
    for (const QByteArray& name : list.names())
        lbGateways_->addItem(toUi(name));
    // An index outside the new rows selects nothing: with three names index 2 picks the last one,
    // with two names it gives -1. gatewayListIndex itself is left alone because filling_ is still
    // set.
    lbGateways_->setCurrentRow(
        gatewayListIndex >= 0 && gatewayListIndex < lbGateways_->count() ? gatewayListIndex : -1);
    filling_ = false;
}

// Turns the row's text back into the bytes used as the key in the list file. An empty result means
// no row is current, and the callers then do nothing.
QByteArray GatewayListDialog::selectedName() const
{
    const QListWidgetItem* item = lbGateways_->currentItem();
    return item && lbGateways_->currentRow() >= 0 ? fromUi(item->text()) : QByteArray();
}

void GatewayListDialog::lbGatewaysClick()
{
    gatewayListIndex = lbGateways_->currentRow();
}

void GatewayListDialog::lbGatewaysDblClick()
{
    sbConnectClick();
}

// Proposes a complete entry that the operator can change. The file is Gate.ini in a folder Gate
// below the documents folder, encoded as a file name because the field holds bytes.
void GatewayListDialog::sbNewClick()
{
    GatewayEntry fields;
    fields.name = "Gate";
    fields.port = "23";
    fields.firmwarePort = "2222";
    fields.file =
        QFile::encodeName(QDir(QDir(gateways_.documentsFolder()).filePath("Gate")).filePath("Gate.ini"));
    newGateway_.prepareNew(fields);
    newGateway_.showFrom(this);
}

void GatewayListDialog::sbEditClick()
{
    const QByteArray name = selectedName();
    if (name.isEmpty())
        return;
    GatewayListFile list(gateways_.gatewayListPath(), gateways_.secrets());
    // The entry is read from the file at this moment, not from the rows, which hold nothing but
    // names. The fields must be prepared before the dialog is shown.
    newGateway_.prepareEdit(list.readEntry(name));
    newGateway_.showFrom(this);
}

void GatewayListDialog::sbRemoveClick()
{
    const QByteArray name = selectedName();
    if (name.isEmpty())
        return;
    GatewayListFile list(gateways_.gatewayListPath(), gateways_.secrets());
    if (!list.accessible())
        return;
    // The entry leaves the file first, then the current gateway is told, and the row goes last. If
    // the list is not accessible, none of the three happens.
    list.erase(name);
    gateways_.followList(name, name);
    filling_ = true;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete lbGateways_->takeItem(lbGateways_->currentRow());
    lbGateways_->setCurrentRow(-1);
    filling_ = false;
}

void GatewayListDialog::sbRemoveAllClick()
{
    // Any answer other than Yes leaves both the rows and the file untouched.
    if (msgBox(labels_[858], labels_[54], mb::YesNo | mb::IconQuestion) != id::Yes)
        return;
    filling_ = true;
    lbGateways_->clear();
    filling_ = false;
    QFile::remove(gateways_.gatewayListPath());
    gateways_.resetToUnnamedGateway();
}

void GatewayListDialog::sbSelectClick()
{
    const QByteArray name = selectedName();
    if (name.isEmpty())
        return;
    // The gateway is selected before the callback runs, so a refreshed topic already finds the new
    // one. The callback is optional.
    gateways_.selectGateway(name);
    if (topicRefresh_)
        topicRefresh_();
}

// The order matters: the switch to the selected gateway is on before sbSelectClick runs the topic
// refresh, and the dialog is closed before the connection starts.
void GatewayListDialog::sbConnectClick()
{
    gateways_.setUseSelectedGateway(true);
    sbSelectClick();
    close();
    if (connectGateway_)
        connectGateway_();
}

void GatewayListDialog::sbQuitClick()
{
    close();
}

// Moves the remembered index to the stored entry, then refills so that it is selected. Case is
// ignored: for names Gate1 and Gate2, storing "gate2" gives index 1. If no name matches, the index
// stays.
void GatewayListDialog::gatewayStored(const QByteArray& name)
{
    const GatewayListFile list(gateways_.gatewayListPath(), gateways_.secrets());
    const QList<QByteArray> names = list.names();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            gatewayListIndex = i;
    }
    formActivate();
}

void GatewayListDialog::newGatewayClosed(QWidget* opener)
{
    // The entry dialog names the window it was opened from; a closing meant for another window is
    // not handled here.
    if (opener != this)
        return;
    // The list becomes the active window again.
    formActivate();
    lbGateways_->setFocus();
}

bool GatewayListDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbGateways_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        lbGatewaysDblClick();
        // Returning true ends the event here, so the list does not process the double click as
        // well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace rz
