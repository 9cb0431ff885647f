#include "windows/prompts.h"

#include <QDialog>

namespace rz
{

PromptScript& PromptScript::instance()
{
    static PromptScript script;
    return script;
}

void PromptScript::start()
{
    stop();
    active_ = true;
}

void PromptScript::stop()
{
    active_ = false;
    buttons_.clear();
    answers_.clear();
    fileNames_.clear();
    modalResults_.clear();
    prompts_.clear();
    whileShown_.clear();
}

int PromptScript::count(Prompt::Kind kind) const
{
    int n = 0;
    for (const Prompt& p : prompts_)
        n += p.kind == kind ? 1 : 0;
    return n;
}

template <typename Answer> Answer PromptScript::shown(const Prompt& prompt, Answer answer)
{
    prompts_.append(prompt);
    if (!whileShown_.empty()) {
        const std::function<void()> work = std::move(whileShown_.front());
        whileShown_.pop_front();
        work();
    }
    return answer;
}

namespace
{
template <typename T> T takeFront(std::deque<T>& queue, T fallback)
{
    if (queue.empty())
        return fallback;
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
}
} // namespace

int PromptScript::takeButton(const Prompt& prompt, int fallback)
{
    return shown(prompt, takeFront(buttons_, fallback));
}

bool PromptScript::takeAnswer(const Prompt& prompt)
{
    return shown(prompt, takeFront(answers_, false));
}

QString PromptScript::takeFileName(const Prompt& prompt)
{
    return shown(prompt, takeFront(fileNames_, QString()));
}

int PromptScript::takeModalResult(const Prompt& prompt)
{
    return shown(prompt, takeFront(modalResults_, 2));
}

int showModal(QDialog& dialog)
{
    PromptScript& script = PromptScript::instance();
    if (script.active())
        return script.takeModalResult(
            {PromptScript::Prompt::Dialog, dialog.objectName(), dialog.windowTitle(), 0});
    return dialog.exec() == QDialog::Accepted ? 1 : 2;
}

} // namespace rz
