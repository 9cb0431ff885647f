#pragma once

#include "pages/interface/endswork.h"

#include <QHash>
#include <QList>
#include <functional>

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
    // What an entry work asks of the switch after it ran.
    enum class Entry {
        ShowPage,   // show the topic's page and go on
        KeepHidden, // the page stays hidden (no link), the switch goes on
        Stop,       // a failed exchange: the page stays hidden
    };
    using EnterWork = std::function<Entry()>;
    // Returns false to end the switch before the page is hidden and before
    // the chosen topic is entered.
    using LeaveWork = std::function<bool()>;

    static constexpr int noSelection = -1;

    TopicNavigator(ShellState& state, QLabel* title, PageArea* pages);

    // The entry work of a topic; without one its page is simply shown.
    void setEnterWork(int topicLabel, EnterWork work);
    // Leave work runs in the order added, before the page is hidden;
    // `endsWork` tells whether running it now would end work.
    void addLeaveWork(int topicLabel, LeaveWork work, EndsWork endsWork);
    // Runs first in every switch (stopping a running online console).
    void addPrologue(std::function<void()> work, EndsWork endsWork);

    // Whether a switch to `chosenLabel` would end work that runs now: a
    // switch that must touch nothing (a refusal showing its page) is not made.
    bool wouldEndWork(int chosenLabel) const;

    // The switch for the chosen node, named by its identity (its label
    // number); noSelection when no node is selected. A group's identity
    // matches no topic, so every page is left.
    void run(int chosenLabel);

    bool running() const { return running_; }

  private:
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
    bool running_ = false;
};

} // namespace rz
