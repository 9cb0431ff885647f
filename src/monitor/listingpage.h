#pragma once

#include "monitor/core/downloadbound.h"
#include "monitor/core/downloadhooks.h"
#include "monitor/core/listingendmessages.h"

#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace rz
{

class ListingMemo;
class PageHost;
class Labels;

// Control names of a listing page (memo, file edit, "..." and save button).
struct ListingPageNames {
    const char* page;
    const char* memo;
    const char* fileEdit;
    const char* fileButton;
    const char* saveButton;
    bool editableMemo = false;
};

// What the LOG, call data, statistics and dynamic CLIP pages share: a memo
// of the gateway's text, a row of load controls above it, and the export of
// the memo to a text file whose name the operator can choose.
class ListingPage : public QWidget
{
    Q_OBJECT
  public:
    ListingPage(PageHost& host, ListingKind kind, const ListingPageNames& names, QWidget* parent = nullptr);

    ListingMemo* memo() const { return memo_; }
    QLineEdit* fileEdit() const { return fileEdit_; }
    // A load of the page runs: begun, its end not yet reached.
    bool loading() const { return loadBegun_; }
    // Empties the memo. A load running then goes on into it, without the
    // text it had shown: the memo is not whole at its end.
    void emptyMemo();

    // "Save to file": appends the memo as one block headed by the gateway's
    // name and the date and time; a listing that did not load whole says so
    // in the block's last line.
    void saveClick();
    // "...": the export file name through the save dialog.
    void fileClick();
    void applyListingLabels(const Labels& labels);
    // How far each load of the page may read; the defaults unless a test
    // sets them. The memo holds what the bound lets a load read: a full memo
    // would end the load before the bound does.
    void setDownloadLimits(const DownloadLimits& limits);

  protected:
    QPushButton* addButton(const char* name, const QString& text);
    QHBoxLayout* controlRow() const { return controls_; }
    void message(int textLabel, int captionLabel, int flags);
    // A load begins: the memo is emptied and holds no whole listing until
    // the load's end says so.
    void beginLoad();
    // Hooks that add each collected text to the memo; with `running`, the
    // load is cancelled once that flag is cleared.
    DownloadHooks memoHooks(const bool* running = nullptr);
    // The busy box with a Cancel button that only calls `cancel`.
    void showCancellableBusy(std::function<void()> cancel);
    // The one end of every load of the page: the busy box goes, the memo
    // learns whether it holds the whole listing, and the end is said as the
    // listings' table has it. A load that ran while the link was closed
    // under it ends by that: the far end's hang-up is said, the operator's
    // own Disconnect is not. An end that began no load (no link to be had)
    // leaves the memo's whole or not as it was. `sayLoaded`: a whole load is
    // said (unless more work follows it). Returns the end as settled.
    ListingEnd endLoad(ListingEnd end, bool sayLoaded = true);
    PageHost& host_;

  private:
    ListingKind kind_;
    bool busyShown_ = false;
    // beginLoad() ran and its endLoad() has not yet.
    bool loadBegun_ = false;
    // The memo was emptied under the running load.
    bool headLost_ = false;
    ListingMemo* memo_;
    QLineEdit* fileEdit_;
    QPushButton* fileButton_;
    QPushButton* saveButton_;
    QHBoxLayout* controls_;
    DownloadLimits limits_;
};

} // namespace rz
