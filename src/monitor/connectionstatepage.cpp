/*
 * Shows the state of one gateway port in five title and value pairs beside a port list. A click on
 * a port runs one blocking exchange: the link is connected and held, the query is written, and the
 * answer is parsed for the clicked row and spread over the value labels. The values are cleared
 * before the query, so an exchange that stops early leaves them blank.
 */
#include "monitor/connectionstatepage.h"

#include "link/link.h"
#include "link/okanswer.h"
#include "monitor/core/livestate.h"
#include "pages/interface/pagehost.h"
#include "platform/textcodec.h"
#include "texts/labels.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

namespace rz
{

namespace
{
constexpr int kAnswerSize = 1024;
constexpr int kAnswerWaitMs = 10;

QLabel* plainLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Cells come from the gateway: never markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

const PageDescription ConnectionStatePage::description{.topic = 505, .labelStep = 9};

ConnectionStatePage::ConnectionStatePage(PageHost& host, QWidget* parent) : QWidget(parent), host_(host)
{
    setObjectName(QStringLiteral("pConnection"));
    lbSelect_ = plainLabel(this, QStringLiteral("lbSelect"));
    lbSelect_->setText(QStringLiteral("Select port :"));
    lbPort_ = new QListWidget(this);
    lbPort_->setObjectName(QStringLiteral("lbPort"));
    for (const char* port : connectionPorts)
        lbPort_->addItem(QString::fromLatin1(port));

    const char* titleNames[] = {"lbShell", "lbTelnet", "lbTunel", "lbUser", "lbCon"};
    auto* grid = new QGridLayout(this);
    grid->addWidget(lbSelect_, 0, 0);
    grid->addWidget(lbPort_, 1, 0, 6, 1);
    // Title and value share index i throughout the class: i = 0 puts lbShell beside lb1 in grid
    // row 1, i = 4 puts lbCon beside lb5 in row 5.
    for (int i = 0; i < 5; ++i) {
        titles_[i] = plainLabel(this, QString::fromLatin1(titleNames[i]));
        values_[i] = plainLabel(this, QStringLiteral("lb%1").arg(i + 1));
        values_[i]->setWordWrap(true);
        grid->addWidget(titles_[i], i + 1, 1);
        grid->addWidget(values_[i], i + 1, 2);
    }
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(6, 1);
    // itemClicked also fires for the port already current, so a second click queries again, while
    // the reset in enterPage sends nothing.
    connect(lbPort_, &QListWidget::itemClicked, this, &ConnectionStatePage::lbPortClick);
    applyLabels(host_.labels());
}

void ConnectionStatePage::applyLabels(const Labels& labels)
{
    titles_[0]->setText(uiLabel(labels, 509, QStringLiteral("Shell state : ")));
    titles_[1]->setText(uiLabel(labels, 510, QStringLiteral("Telnet state : ")));
    titles_[2]->setText(uiLabel(labels, 511, QStringLiteral("Tunneling (or TCP) state : ")));
    titles_[3]->setText(uiLabel(labels, 512, QStringLiteral("Username : ")));
    titles_[4]->setText(uiLabel(labels, 513, QStringLiteral("Connected : ")));
    lbSelect_->setText(uiLabel(labels, 736, QStringLiteral("Connected : ")));
}

void ConnectionStatePage::enterPage()
{
    for (QLabel* value : values_)
        value->clear();
    lbPort_->clearSelection();
    // Clearing the selection leaves the current item set; this brings currentRow() back to -1.
    lbPort_->setCurrentItem(nullptr);
}

void ConnectionStatePage::lbPortClick()
{
    if (!host_.connectLink(0))
        return;
    for (QLabel* value : values_)
        value->clear();
    Link& link = host_.link();
    // Held until the method returns, so the write, the pause and the read stay one exchange.
    const Link::Hold hold(link);
    if (!hold)
        return;
    // The command is 6 bytes, CR and LF included; a shorter write ends the query.
    if (link.commWrite("AT&U\r\n") < 6)
        return;
    link.pause(kAnswerWaitMs);
    const QByteArray answer = link.readAnswer(kAnswerSize);
    if (!holdsOk(answer))
        return;
    // The list row picks the port, so the list must keep the order portStates counts in.
    const PortStates states = portStates(answer, lbPort_->currentRow());
    const Labels& labels = host_.labels();
    // Compared in upper case; any state other than IDLE leaves this value blank.
    if (states.shell.toUpper() == "IDLE")
        values_[0]->setText(uiLabel(labels, 506, QStringLiteral("Idle, waiting for commands")));
    const QByteArray telnet = states.telnet.toUpper();
    if (telnet == "IDLE")
        values_[1]->setText(uiLabel(labels, 507, QStringLiteral("Idle")));
    else if (telnet == "LOGOUT")
        values_[1]->setText(uiLabel(labels, 508, QStringLiteral("User logged in")));
    values_[2]->setText(toUi(states.tunnel));
    values_[3]->setText(toUi(states.user));
    values_[4]->setText(toUi(states.connected));
}

} // namespace rz
