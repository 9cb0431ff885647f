#pragma once

#include "pages/interface/endswork.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <optional>

class QWidget;

namespace rz
{

class ConfigPage;
class Labels;

// A page's places in the whole-configuration commands; 0 means the command
// passes the page by. Load and save talk to the gateway; fileSave is Save,
// saveAs Save as, fileLoad Open and Load otherwise, defaults Default
// settings (each page's Defaults button, in this order).
struct PageOrders {
    int load = 0;
    int save = 0;
    int fileSave = 0;
    int saveAs = 0;
    int fileLoad = 0;
    int defaults = 0;
};

// The orders of every configuration page, so that each page takes its own.
// Port modes come before Basic GSM in the load and after it in the save.
namespace pageorder
{
constexpr PageOrders system{1, 1, 1, 1, 1, 3};
constexpr PageOrders voip{2, 2, 2, 2, 2, 7};
constexpr PageOrders isdn{3, 3, 11, 10, 3, 9};
constexpr PageOrders portModes{4, 5, 12, 11, 4, 10};
constexpr PageOrders basic{5, 4, 3, 3, 5, 6};
constexpr PageOrders groups{6, 6, 4, 4, 6, 5};
constexpr PageOrders outgoing{7, 7, 6, 6, 7, 1};
constexpr PageOrders incoming{8, 8, 7, 7, 8, 2};
constexpr PageOrders network{9, 9, 5, 5, 9, 4};
constexpr PageOrders lcr{10, 10, 8, 8, 10, 8};
constexpr PageOrders autorouting{11, 11, 9, 9, 11, 11};
constexpr PageOrders extensions{0, 0, 10, 0, 12, 12};
} // namespace pageorder

// What a page says about itself, once.
struct PageDescription {
    int topic = 0;                // label number of its topic node; 0: no topic
    int labelStep = 0;            // step of the label application that sets its texts
    int dirtyIndex = -1;          // its changed flag in sectionDirty; -1: none
    int mask = 0;                 // its sections of the parameter file
    QByteArray buttonPrefix = {}; // "System" names sbSystemSave, sbSystemLoad ...
    bool checkBeforeGate = false;
    bool checkBeforeFile = false; // also before the close-save
    // The line for the whole section, e.g. "System settings - All parametres\n".
    QByteArray sectionLine = {};
    PageOrders order = {};
    // A failed "Save to file" shows the error caption instead of the information one.
    bool fileFailureCaptionError = false;
};

// What entering a page's topic asks of the topic switch. The entry is the
// switch's last step (every other page was left before it): the switch ends
// with it whatever it answers. KeepHidden and EndSwitch leave the page as
// the entry left it and differ only in why.
enum class PageEntry {
    Show,       // show the page
    KeepHidden, // no link: the page stays hidden
    EndSwitch,  // a gateway exchange failed (the entry said so): the page stays as the entry left it
};

// What the topic switch does to a page whenever it shows another topic (a
// poll of the page ends there), with whether doing it now would end work.
struct PageLeave {
    std::function<void()> work; // empty: the page is only hidden
    EndsWork endsWork;
};

// Every page of the main window, as the pages describe themselves. The
// shell, the close guard and the whole-configuration commands iterate it.
class PageRegistry
{
  public:
    struct Entry {
        QWidget* page = nullptr;
        PageDescription description;
        std::function<void(const Labels&)> applyLabels;
        std::function<PageEntry()> enter;    // empty: the page is simply shown
        ConfigPage* config = nullptr;        // set for pages that mirror a section
        std::optional<PageLeave> leave = {}; // none: the page is only hidden
    };

    // A configuration page: its description, labels and entry are its own.
    void add(ConfigPage* page);
    // Any other page.
    void add(QWidget* page, const PageDescription& description,
             std::function<void(const Labels&)> applyLabels, std::function<PageEntry()> enter = {},
             std::optional<PageLeave> leave = {});

    const QList<Entry>& entries() const { return entries_; }
    // The configuration pages that take part in a command, in its order.
    QList<ConfigPage*> inOrder(int PageOrders::*order) const;
    // Every configuration page.
    QList<ConfigPage*> configPages() const;

  private:
    QList<Entry> entries_;
};

} // namespace rz
