#include "windows/msgbox.h"

#include "platform/textcodec.h"
#include "windows/prompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace rz
{

namespace
{
QPointer<QWidget> boxOwner;

// Closing the box without a button answers like its cancel button would.
int escapeAnswer(int buttons)
{
    switch (buttons) {
    case mb::OkCancel:
    case mb::YesNoCancel:
        return id::Cancel;
    case mb::YesNo:
        return id::No;
    default:
        return id::Ok;
    }
}

QMessageBox::Icon iconOf(int flags)
{
    switch (flags & 0xF0) {
    case mb::IconError:
        return QMessageBox::Critical;
    case mb::IconQuestion:
        return QMessageBox::Question;
    case mb::IconWarning:
        return QMessageBox::Warning;
    case mb::IconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}
} // namespace

void setMessageBoxOwner(QWidget* owner)
{
    boxOwner = owner;
}

int msgBox(const QByteArray& text, const QByteArray& caption, int flags)
{
    return msgBox(toUi(text), toUi(caption), flags);
}

int msgBox(const QString& text, const QString& caption, int flags)
{
    const int buttons = flags & 0x0F;
    PromptScript& script = PromptScript::instance();
    if (script.active())
        return script.takeButton({PromptScript::Prompt::Message, text, caption, flags},
                                 escapeAnswer(buttons));

    QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow() : boxOwner.data();
    QMessageBox box(iconOf(flags), caption, text, QMessageBox::NoButton, owner);
    switch (buttons) {
    case mb::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case mb::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case mb::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return id::Ok;
    case QMessageBox::Yes:
        return id::Yes;
    case QMessageBox::No:
        return id::No;
    case QMessageBox::Cancel:
        return id::Cancel;
    default:
        return escapeAnswer(buttons);
    }
}

} // namespace rz
