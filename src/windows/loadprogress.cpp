#include "windows/loadprogress.h"

#include "platform/textcodec.h"
#include "windows/shellstate.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace rz
{

LoadProgress::LoadProgress(ShellState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setObjectName("fLoad");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle("Loading parametres");
    bar_ = new QProgressBar(this);
    bar_->setObjectName("pb1");
    bar_->setRange(0, 100);
    bar_->setValue(0);
    textLabel_ = new QLabel(this);
    textLabel_->setObjectName("lb1");
    textLabel_->setFixedWidth(361);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar_);
    layout->addWidget(textLabel_);
}

QString LoadProgress::line() const
{
    return textLabel_->text();
}

void LoadProgress::showProgress(const QByteArray& text)
{
    QByteArray shown = text;
    if (shown.contains("\r\n"))
        shown.chop(2);
    // A single "&" would otherwise mark an accelerator instead of showing.
    const qsizetype amp = shown.indexOf('&');
    if (amp >= 0 && (amp + 1 >= shown.size() || shown[amp + 1] != '&'))
        shown.insert(amp, '&');
    QCoreApplication::processEvents();
    textLabel_->setText(plainCaption(toUi(state_.labels[773]) + QLatin1Char(' ') + toUi(shown)));
    if (isVisible())
        repaint();
}

// Only the window's users hide it.
void LoadProgress::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

} // namespace rz
