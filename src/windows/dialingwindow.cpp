#include "windows/dialingwindow.h"

#include "windows/shellstate.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace rz
{

DialingWindow::DialingWindow(ShellState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setObjectName("fDialing");
    setWindowTitle("Dialing ... ");
    lines_ = new QListWidget(this);
    lines_->setObjectName("lb1");
    lines_->setMinimumSize(360, 180);
    sbClose_ = new QPushButton("Close", this);
    sbClose_->setObjectName("sbClose");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lines_);
    layout->addWidget(sbClose_, 0, Qt::AlignRight);
    connect(sbClose_, &QPushButton::clicked, this, &QWidget::close);
}

QString DialingWindow::dialingCaption() const
{
    return uiLabel(state_.labels, 714, "Dialing...");
}

void DialingWindow::applyLabels(const Labels& labels)
{
    setWindowTitle(uiLabel(labels, 714, "Dialing..."));
    sbClose_->setText(uiLabel(labels, 571, "Close"));
}

void DialingWindow::done(int result)
{
    // Compared with the caption as shown, so that an empty label 714 still
    // lets the operator stop a dial.
    if (windowTitle() == dialingCaption()) {
        if (onDialCancelled_)
            onDialCancelled_();
        state_.dialCancelled = true;
    }
    QDialog::done(result);
}

} // namespace rz
