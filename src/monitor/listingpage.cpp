/*
 * Runs the load and the export that the listing pages share. beginLoad() opens a load, the hooks
 * from memoHooks() put each collected text into the memo, and endLoad() closes the load and
 * settles whether the memo holds a whole listing. Two flags carry this: loadBegun_ says that a
 * load is open, headLost_ that the memo was emptied during it. The export is separate: it takes
 * the memo's lines as they stand and appends them to the file named in the edit field.
 */
#include "monitor/listingpage.h"

#include "link/link.h"

#include "monitor/core/textexport.h"
#include "monitor/listingmemo.h"
#include "pages/interface/pagehost.h"
#include "platform/timestamp.h"
#include "texts/labels.h"
#include "windows/filedialogs.h"
#include "windows/msgbox.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace rz
{

namespace
{

// The user's short date, a blank and the long time.
QByteArray exportDateTime()
{
    return localTimeStamp(QDateTime::currentDateTime());
}
} // namespace

ListingPage::ListingPage(PageHost& host, ListingKind kind, const ListingPageNames& names, QWidget* parent)
    : QWidget(parent), host_(host), kind_(kind)
{
    setObjectName(QString::fromLatin1(names.page));
    memo_ = new ListingMemo(names.memo, !names.editableMemo, this);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(memo_, &ListingMemo::textRefused, this, [this] {
        const Labels& labels = host_.labels();
        host_.msgBox(labels[beyondCodePageLabel], labels[47], mb::Ok | mb::IconError);
    });
    fileEdit_ = new QLineEdit(this);
    fileEdit_->setObjectName(QString::fromLatin1(names.fileEdit));
    fileButton_ = new QPushButton(QStringLiteral("..."), this);
    fileButton_->setObjectName(QString::fromLatin1(names.fileButton));
    saveButton_ = new QPushButton(QStringLiteral("Save to file"), this);
    saveButton_->setObjectName(QString::fromLatin1(names.saveButton));

    // The row starts empty and stands above the memo; a derived page fills it from its own
    // constructor through addButton() and controlRow().
    controls_ = new QHBoxLayout;
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileEdit_, 1);
    fileRow->addWidget(fileButton_);
    fileRow->addWidget(saveButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls_);
    layout->addWidget(memo_, 1);
    layout->addLayout(fileRow);

    connect(fileButton_, &QPushButton::clicked, this, &ListingPage::fileClick);
    connect(saveButton_, &QPushButton::clicked, this, &ListingPage::saveClick);
    // The memo starts with a limit of its own, so the page's default limits are handed to it here.
    setDownloadLimits(limits_);
}

void ListingPage::setDownloadLimits(const DownloadLimits& limits)
{
    limits_ = limits;
    memo_->setLimit(limits.bytes);
}

QPushButton* ListingPage::addButton(const char* name, const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    controls_->addWidget(button);
    return button;
}

void ListingPage::applyListingLabels(const Labels& labels)
{
    saveButton_->setText(uiLabel(labels, listinglabel::saveToFile, QStringLiteral("Save to file")));
}

void ListingPage::message(int textLabel, int captionLabel, int flags)
{
    const Labels& labels = host_.labels();
    host_.msgBox(labels[textLabel], labels[captionLabel], flags);
}

void ListingPage::beginLoad()
{
    memo_->clearLines();
    memo_->setWhole(false);
    loadBegun_ = true;
    headLost_ = false;
}

void ListingPage::emptyMemo()
{
    memo_->clearLines();
    // With no load running, no later text can follow a lost head, so the whole flag stays as
    // clearLines() leaves it.
    if (!loadBegun_)
        return;
    // Set after the clear, because a cleared memo counts as whole.
    memo_->setWhole(false);
    headLost_ = true;
}

DownloadHooks ListingPage::memoHooks(const bool* running)
{
    DownloadHooks hooks;
    // The hooks hold the page's pointer, so they must not outlive the page.
    hooks.show = [this](const QByteArray& text) { memo_->addText(text); };
    hooks.full = [this] { return memo_->full(); };
    // The limits are copied: a setDownloadLimits() call made later does not reach hooks already
    // handed out.
    hooks.limits = limits_;
    // The flag is read through its pointer at each call, so it must outlive the hooks and be true
    // before the load starts; a false flag reads as cancelled.
    if (running)
        hooks.cancelled = [running] { return !*running; };
    return hooks;
}

void ListingPage::showCancellableBusy(std::function<void()> cancel)
{
    busyShown_ = true;
    host_.showBusy(listinglabel::busyLoading);
    host_.offerCancel(std::move(cancel));
}

ListingEnd ListingPage::endLoad(ListingEnd end, bool sayLoaded)
{
    // Only a box shown through showCancellableBusy() is taken down, and only once, since the flag
    // is cleared in the same step. A load that showed none leaves the host's box alone.
    if (std::exchange(busyShown_, false)) {
        host_.offerCancel({});
        host_.hideBusy();
    }
    // Settled before anything uses it, so that the whole flag, the messages and the returned value
    // rest on the same end.
    end = settledEnd(end, host_.link());
    // Skipped for an end that began no load. A listing that loaded to its end but was emptied
    // midway gives true && !true, so the memo is not whole. loading() is already false when the
    // messages below appear.
    if (std::exchange(loadBegun_, false))
        memo_->setWhole(listingWhole(end) && !std::exchange(headLost_, false));
    if (end == ListingEnd::Loaded && !sayLoaded)
        return end;
    for (const ListingMessage& said : listingEndMessages(kind_, end)) {
        if (said.error)
            message(said.text, listinglabel::captionError, mb::IconError);
        else
            message(said.text, listinglabel::captionInformation, mb::IconInformation);
    }
    return end;
}

void ListingPage::saveClick()
{
    QList<QByteArray> lines = memo_->lines();
    // A memo without lines gets no such note, so the note is never the only line handed to the
    // export.
    if (!memo_->whole() && !lines.isEmpty())
        lines.append("[" + host_.labels()[listinglabel::exportNotWhole] + "]");
    switch (appendTextExport(fileEdit_->text(), host_.gatewayName(), exportDateTime(), lines)) {
    case ExportResult::NothingToWrite:
        return;
    case ExportResult::Written:
        message(listinglabel::saved, listinglabel::captionInformation, mb::IconInformation);
        return;
    case ExportResult::Failed:
        message(listinglabel::notSaved, listinglabel::captionError, mb::IconError);
        return;
    }
}

void ListingPage::fileClick()
{
    const QString chosen = saveFileName(this, QString(), offeredExportName(fileEdit_->text()),
                                        QStringLiteral("Text file (*.txt)"));
    // An empty name leaves the field as it was.
    if (!chosen.isEmpty())
        fileEdit_->setText(chosenExportName(chosen));
}

} // namespace rz
