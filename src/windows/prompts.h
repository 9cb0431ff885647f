#pragma once

#include <QList>
#include <QString>
#include <deque>
#include <functional>

class QDialog;

namespace rz
{

// Answers for the modal prompts (message boxes, Yes/No questions, file
// dialogs) while a test scripts them: no modal loop runs, the next queued
// answer is taken and every prompt is recorded. Inactive in the program.
class PromptScript
{
  public:
    struct Prompt {
        enum Kind { Message, Question, OpenFile, SaveFile, Dialog } kind = Message;
        QString text;
        QString caption;
        int flags = 0;
    };

    static PromptScript& instance();

    bool active() const { return active_; }
    void start();
    void stop();

    void queueButton(int button) { buttons_.push_back(button); }
    void queueAnswer(bool yes) { answers_.push_back(yes); }
    // An empty name stands for a cancelled file dialog.
    void queueFileName(const QString& name) { fileNames_.push_back(name); }
    // The result of the next modal dialog shown with showModal (1 OK, 2 Cancel).
    void queueModalResult(int result) { modalResults_.push_back(result); }
    // Runs `work` while the next prompt is on show, once its answer is taken:
    // what the window does meanwhile (a link the far end ends).
    void whileNextShown(std::function<void()> work) { whileShown_.push_back(std::move(work)); }

    const QList<Prompt>& prompts() const { return prompts_; }
    int count(Prompt::Kind kind) const;
    QString lastText() const { return prompts_.isEmpty() ? QString() : prompts_.back().text; }

    // Used by the prompts themselves.
    int takeButton(const Prompt& prompt, int fallback);
    bool takeAnswer(const Prompt& prompt);
    QString takeFileName(const Prompt& prompt);
    int takeModalResult(const Prompt& prompt);

  private:
    bool active_ = false;
    std::deque<int> buttons_;
    std::deque<bool> answers_;
    std::deque<QString> fileNames_;
    std::deque<int> modalResults_;
    QList<Prompt> prompts_;
    std::deque<std::function<void()>> whileShown_;

    // Records the prompt, runs the work queued for its time on show, and
    // gives back its answer.
    template <typename Answer> Answer shown(const Prompt& prompt, Answer answer);
};

// Shows a dialog modally and returns its modal result: 1 OK (accepted),
// 2 Cancel. While prompts are scripted the dialog is not shown and the next
// queued result (Cancel when none) is returned.
int showModal(QDialog& dialog);

// Scripts the prompts for the lifetime of the object (a test's scope).
class ScriptedPrompts
{
  public:
    ScriptedPrompts() { PromptScript::instance().start(); }
    ~ScriptedPrompts() { PromptScript::instance().stop(); }
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;
    PromptScript* operator->() { return &PromptScript::instance(); }
};

} // namespace rz
