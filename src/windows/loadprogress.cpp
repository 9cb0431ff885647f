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
    pb1_ = new QProgressBar(this);
    pb1_->setObjectName("pb1");
    pb1_->setRange(0, 100);
    pb1_->setValue(0);
    lb1_ = new QLabel(this);
    lb1_->setObjectName("lb1");
    lb1_->setFixedWidth(361);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pb1_);
    layout->addWidget(lb1_);
}

QString LoadProgress::line() const
{
    return lb1_->text();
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
    lb1_->setText(plainCaption(toUi(state_.labels[773]) + QLatin1Char(' ') + toUi(shown)));
    if (isVisible())
        repaint();
}

// Only the window's users hide it.
void LoadProgress::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

} // namespace rz
