/*
 * Wraps the gateway traffic of a streaming page in steps that derived pages share, and adds a file
 * for those that save their stream. enter(), leave() and written() each hold a ReadPause on the
 * page's reader for their whole scope, so the topic steps run with the read paused. In a saving
 * page, startFile() opens file_, writeSaved() adds text while the run lasts, and endRun() closes
 * it. Whether file_ is open is the state that links these three.
 */
#include "monitor/streampage.h"

#include "link/link.h"
#include "monitor/monitorlabels.h"
#include "monitor/monitormemo.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
#include "windows/msgbox.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace rz
{

StreamPage::StreamPage(MonitorHost& host, const char* name, QWidget* parent) : QWidget(parent), host_(host)
{
    setObjectName(QString::fromLatin1(name));
}

QByteArray StreamPage::label(int n) const
{
    return host_.labels()[n];
}

QByteArray StreamPage::labelOrDefault(int n, const QByteArray& builtIn) const
{
    return rz::labelOrDefault(label(n), builtIn);
}

void StreamPage::enter()
{
    const ReadPause pause(reader());
    enterTopic();
}

bool StreamPage::leave()
{
    const ReadPause pause(reader());
    return leaveTopic();
}

bool StreamPage::written(const QByteArray& data)
{
    const ReadPause pause(reader());
    // A short count is a failure: 3 of 5 bytes written gives false. Empty data passes with a count
    // of 0.
    return link().commWrite(data) >= data.size();
}

void StreamPage::communicationFailed()
{
    // The far end ended the link: said as its end, once, on every link.
    if (link().hungUp()) {
        host_.linkLost();
        return;
    }
    host_.msgBox(label(56), label(47), mb::Ok | mb::IconError);
}

void StreamPage::holdGatewayText(QLineEdit* edit)
{
    holdEightBitText(edit,
                     [this] { host_.msgBox(label(beyondCodePageLabel), label(47), mb::Ok | mb::IconError); });
}

bool StreamPage::gatewayTextsFit(const QList<const QLineEdit*>& edits)
{
    // Stops at the first text that does not fit, so several bad edits bring one message; an empty
    // list passes.
    for (const QLineEdit* edit : edits)
        if (!codePageHolds(edit->text(), uiCodePage())) {
            host_.msgBox(label(beyondCodePageLabel), label(47), mb::Ok | mb::IconError);
            return false;
        }
    return true;
}

bool StreamPage::overTelnet() const
{
    return host_.link().record().linkType == LinkLan;
}

SavedStreamPage::SavedStreamPage(MonitorHost& host, const Names& names, QWidget* parent)
    : StreamPage(host, names.page, parent)
{
    memo_ = new MonitorMemo(names.memo, this);
    fileEdit_ = control<QLineEdit>(names.fileEdit, this);
    fileEdit_->setText(defaultMonitorFile(host.documentsFolder(), QString::fromLatin1(names.defaultFile)));
    fileButton_ = control<QPushButton>(names.fileButton, this, QStringLiteral("..."));
    saveBox_ = control<QCheckBox>(names.saveBox, this, QStringLiteral("Save to file"));
    saveBox_->setChecked(true);
}

void SavedStreamPage::writeSaved(const QByteArray& text)
{
    // The box is read for each piece of text: unticking it mid-run leaves a gap, and ticking it
    // again goes on in the same file.
    if (file_.isOpen() && saveBox_->isChecked())
        file_.write(text);
}

bool SavedStreamPage::startFile(const QByteArray& title)
{
    if (!file_.isOpen() && !file_.open(fileEdit_->text())) {
        host_.msgBox(label(monitorlabel::FileNotOpened) + ' ' + fromUi(fileEdit_->text()), label(47),
                     mb::Ok | mb::IconError);
        return false;
    }
    // Also reached when the file was already open, so a second start adds another header to it.
    file_.write(MonitorFile::header(title, QDateTime::currentDateTime()));
    return true;
}

void SavedStreamPage::endRun(bool menusToo)
{
    file_.close();
    host_.setLoadSaveEnabled(true, menusToo);
}

void SavedStreamPage::layOut(QWidget* left, QWidget* right, const QList<QWidget*>& row)
{
    // With 7 controls the left group spans columns 0 to 2 and the right one 3 to 6. The row needs
    // at least two, or the left group would span none.
    const int columns = int(row.size());
    auto* grid = new QGridLayout(this);
    grid->addWidget(left, 0, 0, 1, columns / 2);
    grid->addWidget(right, 0, columns / 2, 1, columns - columns / 2);
    for (int i = 0; i < columns; ++i)
        grid->addWidget(row[i], 1, i);
    grid->addWidget(memo_, 2, 0, 1, columns);
    grid->setRowStretch(2, 1);
}

} // namespace rz
