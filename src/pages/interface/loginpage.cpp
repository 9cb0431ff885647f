/*
 * Sets the gateway's login account by writing one AT%X80 command to the link's port and reading
 * the answer in the same exchange. enterPage fits the page to the link type. A save then refuses a
 * LAN link, connects, checks the typed values and passes the command to sendAccountCommand, whose
 * result picks the closing message. The disable handler takes the same way with a fixed command,
 * after a question. Each handler returns at the first check that fails, so nothing is written
 * before they have all passed.
 */
#include "pages/interface/loginpage.h"

#include "link/commandtext.h"
#include "link/link.h"
#include "link/okanswer.h"
#include "pages/interface/configpage.h"
#include "pages/interface/pagehost.h"
#include "pages/interface/pagemessages.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
#include "windows/msgbox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rz
{

namespace
{

// Numbers in the label table. kLanLink is used twice, for the standing notice on the page and for
// the message a save gives on a LAN link.
constexpr int kLanLink = 63;
constexpr int kNoUserName = 64;
constexpr int kPasswordsDiffer = 65;
constexpr int kNotSet = 56;
constexpr int kDisableQuestion = 772;
constexpr int kReplySize = 128;

} // namespace

const PageDescription LoginPage::description{.topic = 17, .labelStep = 5};

LoginPage::LoginPage(PageHost& host, QWidget* parent) : QWidget(parent), host_(host)
{
    setObjectName(QStringLiteral("pLogin"));
    auto* grid = new QGridLayout;
    // The label and edit come in as references to the member pointers, so each call fills two
    // members; the lines below rely on all three calls having run.
    auto row = [&](const char* labelName, QLabel*& label, const char* editName, QLineEdit*& edit, int r) {
        label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(labelName));
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(editName));
        // With one byte per character, the longest command is 7 + 7 + 1 + 7 + 1 = 23 bytes:
        // prefix, user name, slash, password and carriage return.
        edit->setMaxLength(7);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
    };
    row("lbLoginUser", lbLoginUser_, "eLoginUser", eLoginUser_, 0);
    row("lbLoginPass", lbLoginPass_, "eLoginPass", eLoginPass_, 1);
    row("lbLoginPassVer", lbLoginPassVer_, "eLoginPassVer", eLoginPassVer_, 2);
    eLoginPass_->setEchoMode(QLineEdit::Password);
    eLoginPassVer_->setEchoMode(QLineEdit::Password);
    for (QLineEdit* edit : {eLoginUser_, eLoginPass_, eLoginPassVer_})
        holdEightBitText(edit, [this] {
            message(pagelabel::BeyondCodePage, pagelabel::CaptionError, mb::Ok | mb::IconError);
        });

    sbLoginSave_ = new QPushButton(this);
    sbLoginSave_->setObjectName(QStringLiteral("sbLoginSave"));
    sbLoginSave_->setDefault(true);
    sbLoginDisable_ = new QPushButton(this);
    sbLoginDisable_->setObjectName(QStringLiteral("sbLoginDisable"));
    // Clearing the account is offered by no state of the page.
    sbLoginDisable_->setEnabled(false);

    lbLoginLan_ = new QLabel(this);
    lbLoginLan_->setObjectName(QStringLiteral("lbLoginLan"));
    lbLoginLan_->setWordWrap(true);
    // The text comes from the label table; as plain text, characters that look like markup are
    // shown as they are.
    lbLoginLan_->setTextFormat(Qt::PlainText);
    lbLoginLan_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sbLoginSave_);
    buttons->addWidget(sbLoginDisable_);
    buttons->addStretch(1);
    auto* page = new QVBoxLayout(this);
    page->addWidget(lbLoginLan_);
    page->addLayout(grid);
    page->addLayout(buttons);
    page->addStretch(1);

    connect(sbLoginSave_, &QPushButton::clicked, this, &LoginPage::sbLoginSaveClick);
    connect(sbLoginDisable_, &QPushButton::clicked, this, &LoginPage::sbLoginDisableClick);
    // The save button is the page's default button.
    for (QLineEdit* edit : {eLoginUser_, eLoginPass_, eLoginPassVer_})
        connect(edit, &QLineEdit::returnPressed, this, &LoginPage::sbLoginSaveClick);
    // Comes last because applyLabels writes to the labels and buttons without checking that they
    // exist.
    applyLabels(host_.labels());
}

void LoginPage::applyLabels(const Labels& labels)
{
    lbLoginUser_->setText(uiLabel(labels, 124, QStringLiteral("Username : ")));
    lbLoginPass_->setText(uiLabel(labels, 125, QStringLiteral("Password : ")));
    lbLoginPassVer_->setText(uiLabel(labels, 126, QStringLiteral("Password verify : ")));
    sbLoginSave_->setText(uiLabel(labels, 127, QStringLiteral("Save to gate")));
    sbLoginDisable_->setText(uiLabel(labels, 771, QStringLiteral("Disable login")));
    lbLoginLan_->setText(uiLabel(
        labels, kLanLink,
        QStringLiteral("The login account can only be set over a serial line or a modem connection.")));
}

// Goes by the link type alone, connected or not; whether a port is really open is asked only after
// a click has called connectLink.
void LoginPage::enterPage()
{
    // The save button stays usable on a LAN link: it tells why nothing is sent.
    const bool hasPort = host_.link().record().linkType != LinkLan;
    for (QWidget* w : std::initializer_list<QWidget*>{eLoginUser_, eLoginPass_, eLoginPassVer_})
        w->setEnabled(hasPort);
    sbLoginSave_->setEnabled(true);
    lbLoginLan_->setVisible(!hasPort);
}

bool LoginPage::hasOpenPort()
{
    return host_.link().record().hasOpenPort();
}

// Looks both texts up at each call, so a box shows the labels the host holds at that moment.
void LoginPage::message(int textLabel, int captionLabel, int flags)
{
    const Labels& labels = host_.labels();
    host_.msgBox(labels[textLabel], labels[captionLabel], flags);
}

// True only if the whole command was written and the answer is an OK. A hold not obtained, a short
// write and any other answer all give false, which the callers report with one message.
bool LoginPage::sendAccountCommand(const QByteArray& command)
{
    Link& link = host_.link();
    // The command and its answer are one exchange: nothing may come between.
    const Link::Hold hold(link);
    if (!hold)
        return false;
    // The command carries the password: it stays out of the LOG.
    if (link.portWrite(command, true) < command.size())
        return false;
    const QByteArray answer = link.portRead(kReplySize);
    // An answer that did not end may go on coming: the link reads it off,
    // so that no later command takes it for its own.
    if (!LinkAccess::isAnswerComplete(answer))
        link.readOffRest(RestReadOff{});
    // Judges only what portRead returned; whatever readOffRest takes off is not added to it.
    return isOkAnswer(answer);
}

void LoginPage::sbLoginSaveClick()
{
    // Comes before connectLink, so a click on a LAN link explains itself without starting a
    // connection.
    if (host_.link().record().linkType == LinkLan) {
        message(kLanLink, pagelabel::CaptionInformation, mb::Ok | mb::IconInformation);
        return;
    }
    host_.connectLink(0);
    // No result is taken from connectLink; the port's state afterwards decides. Without an open
    // port the click ends with no message from this page.
    if (!hasOpenPort())
        return;
    const QByteArray user = fromUi(eLoginUser_->text());
    const QByteArray password = fromUi(eLoginPass_->text());
    if (user.isEmpty()) {
        message(kNoUserName, pagelabel::CaptionError, mb::Ok | mb::IconError);
        return;
    }
    // Compares the typed text, not the converted bytes, where different characters might have
    // become the same byte. Two empty fields match, so an empty password passes this check.
    if (eLoginPass_->text() != eLoginPassVer_->text()) {
        message(kPasswordsDiffer, pagelabel::CaptionError, mb::Ok | mb::IconError);
        return;
    }
    // The verify field can be left out, since by now it equals the password.
    for (const QLineEdit* edit : {eLoginUser_, eLoginPass_})
        if (!codePageHolds(edit->text(), uiCodePage())) {
            message(pagelabel::BeyondCodePage, pagelabel::CaptionError, mb::Ok | mb::IconError);
            return;
        }
    // "/" separates the user name from the password in the command.
    for (const QByteArray& value : {user, password}) {
        // A user name "a/b" with the password "c" would give "a/b/c", which no longer shows where
        // the name ends. A carriage return inside a value would end the command early.
        const CommandTextProblem problem = commandTextProblem(value, "/");
        if (problem != CommandTextProblem::None) {
            message(problem == CommandTextProblem::ControlCharacter ? pagelabel::ControlCharacter
                                                                    : pagelabel::ValueSeparator,
                    pagelabel::CaptionError, mb::Ok | mb::IconError);
            return;
        }
    }
    if (sendAccountCommand("AT%X80=" + user + "/" + password + "\r"))
        message(pagelabel::Saved, pagelabel::CaptionInformation, mb::Ok | mb::IconInformation);
    else
        message(kNotSet, pagelabel::CaptionError, mb::Ok | mb::IconError);
}

void LoginPage::sbLoginDisableClick()
{
    const Labels& labels = host_.labels();
    // Asked before connecting, so a No leaves the link untouched.
    if (host_.msgBox(labels[kDisableQuestion], labels[pagelabel::CaptionInformation],
                     mb::YesNo | mb::IconQuestion) == id::No)
        return;
    host_.connectLink(0);
    if (!hasOpenPort())
        return;
    // Sends the separator with nothing on either side, an empty user name and an empty password.
    // No typed text goes in, so the checks of the save are not needed.
    if (sendAccountCommand("AT%X80=/\r"))
        message(pagelabel::Saved, pagelabel::CaptionInformation, mb::Ok | mb::IconInformation);
    else
        message(kNotSet, pagelabel::CaptionError, mb::Ok | mb::IconError);
}

} // namespace rz
