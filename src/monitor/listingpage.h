#pragma once

#include "monitor/core/downloadbound.h"
#include "monitor/core/downloadhooks.h"

#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace rz
{

// The labels of the listing pages' buttons and messages, and the kind of
// their busy box.
namespace listinglabel
{
constexpr int captionError = 47;
constexpr int captionInformation = 54;
constexpr int failed = 56;
constexpr int notSaved = 60;
constexpr int loaded = 61;
constexpr int notComplete = 62;
// The load reached a bound of its own, not a fault of the gateway.
constexpr int boundReached = 1140;
// The gateway sent faster than the program read, and text was dropped.
constexpr int textLost = 1141;
constexpr int saved = 75;
constexpr int loadFromGate = 128;
constexpr int saveToFile = 156;
constexpr int loadAndDelete = 162;
constexpr int busyLoading = 3;
} // namespace listinglabel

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
    ListingPage(PageHost& host, const ListingPageNames& names, QWidget* parent = nullptr);

    ListingMemo* memo() const { return memo_; }
    QLineEdit* fileEdit() const { return fileEdit_; }

    // "Save to file": appends the memo as one block headed by the gateway's
    // name and the date and time.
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
    // The link was closed under the load (a Disconnect): the load ended
    // with it and has nothing to say.
    bool linkClosed() const;
    // Hooks that add each collected text to the memo; with `running`, the
    // load is cancelled once that flag is cleared.
    DownloadHooks memoHooks(const bool* running = nullptr);
    // The busy box with a Cancel button that only calls `cancel`.
    void showCancellableBusy(std::function<void()> cancel);
    void hideCancellableBusy();
    PageHost& host_;

  private:
    ListingMemo* memo_;
    QLineEdit* fileEdit_;
    QPushButton* fileButton_;
    QPushButton* saveButton_;
    QHBoxLayout* controls_;
    DownloadLimits limits_;
};

} // namespace rz
