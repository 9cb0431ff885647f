#pragma once

#include "pages/interface/endswork.h"

#include <QHash>
#include <QList>
#include <functional>
#include <optional>

class QLabel;

namespace rz
{

class PageArea;
struct ShellState;

// The topic switch: visits the topics in their fixed order, runs the leave
// work of every topic but the chosen one and hides its page, and then runs
// the entry work of the chosen one. Pages add their work as they are built.
class TopicNavigator
{
  public:
    // What an entry work asks of the switch after it ran. The entry is the
    // switch's last step (every other topic was left before it), so the
    // switch ends with it whatever it answers. Both values but ShowPage
    // leave the page as the entry left it; they differ only in why.
    enum class Entry {
        ShowPage,   // show the topic's page
        KeepHidden, // no link (the page stays hidden), or the page shows itself (the Terminal)
        Stop,       // a failed exchange, which the entry has said
    };
    using EnterWork = std::function<Entry()>;
    // Returns false to end the switch before the page is hidden and before
    // the chosen topic is entered.
    using LeaveWork = std::function<bool()>;

    static constexpr int noSelection = -1;

    // What becomes of a switch asked while another one runs (an entry step
    // that waits for the gateway lets the window take input). Switches never
    // run inside one another: one page is on show at a time, under its own
    // title.
    enum class WhileRunning {
        // Runs once the running switch has ended, on the link that was in
        // use when it was asked: when that link has ended meanwhile (a
        // Disconnect, the far end, a connect) it is dropped, so that no
        // entry connects, dials or logs in again for a choice made on
        // another link. Of several asked meanwhile only the last one is
        // held, so no page the operator chose and then left is entered or
        // left on the way.
        Wait,
        // Is not made at all (a refusal showing its page: it must touch
        // nothing, and what will run in front afterwards is not known yet).
        Decline,
    };
    // What became of the switch asked.
    enum class Switch {
        Made,
        // Made; a switch held meanwhile was dropped (its link ended), so
        // what the operator chose last is not on show.
        MadeHeldDropped,
        Held,     // WhileRunning::Wait: it runs after the running switch
        Declined, // WhileRunning::Decline
    };

    // `linkGeneration` tells the link in use now from every other (no link at
    // all is one too).
    TopicNavigator(ShellState& state, QLabel* title, PageArea* pages,
                   std::function<quint64()> linkGeneration);

    // The entry work of a topic; without one its page is simply shown.
    void setEnterWork(int topicLabel, EnterWork work);
    // Leave work runs in the order added, before the page is hidden;
    // `endsWork` tells whether running it now would end work.
    void addLeaveWork(int topicLabel, LeaveWork work, EndsWork endsWork);
    // Runs first in every switch (stopping a running online console).
    void addPrologue(std::function<void()> work, EndsWork endsWork);

    // Whether a switch to `chosenLabel` would end work that runs now in
    // front: a switch that must touch nothing (a refusal showing its page)
    // is not made. A check answers for its own page only while that page is
    // in front: work that goes on behind another page is not ended by
    // leaving it again. (A switch asked while one runs is run()'s to
    // decline.)
    bool wouldEndWork(int chosenLabel) const;

    // The switch for the chosen node, named by its identity (its label
    // number); noSelection when no node is selected. A group's identity
    // matches no topic, so every page is left.
    Switch run(int chosenLabel, WhileRunning whileRunning);
    // A switch held for later is not made (the window closes).
    void dropHeld()
    {
        if (held_)
            held_->dropped = true;
    }

    bool running() const { return running_; }
    // The topic whose page the last switch entered; noSelection when it
    // entered none.
    int front() const { return front_; }

  private:
    void switchTo(int chosenLabel);
    // The switch held meanwhile, when its link is still the one in use.
    std::optional<int> takeHeld(bool& dropped);

    ShellState& state_;
    QLabel* title_;
    PageArea* pages_;
    struct Leave {
        LeaveWork work;
        EndsWork endsWork;
    };
    struct Prologue {
        std::function<void()> work;
        EndsWork endsWork;
    };
    QHash<int, EnterWork> enterWork_;
    QHash<int, QList<Leave>> leaveWork_;
    QList<Prologue> prologue_;
    std::function<quint64()> linkGeneration_;
    bool running_ = false;
    // The last switch asked to wait while another ran, and the link in use
    // when it was asked.
    struct Held {
        int chosenLabel;
        quint64 link;
        bool dropped = false;
    };
    std::optional<Held> held_;
    // The topic whose page the last switch entered (the page in front).
    int front_ = noSelection;
};

} // namespace rz
