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
}

int PromptScript::count(Prompt::Kind kind) const
{
    int n = 0;
    for (const Prompt& p : prompts_)
        n += p.kind == kind ? 1 : 0;
    return n;
}

int PromptScript::takeButton(const Prompt& prompt, int fallback)
{
    prompts_.append(prompt);
    if (buttons_.empty())
        return fallback;
    const int button = buttons_.front();
    buttons_.pop_front();
    return button;
}

bool PromptScript::takeAnswer(const Prompt& prompt)
{
    prompts_.append(prompt);
    if (answers_.empty())
        return false;
    const bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

QString PromptScript::takeFileName(const Prompt& prompt)
{
    prompts_.append(prompt);
    if (fileNames_.empty())
        return {};
    const QString name = fileNames_.front();
    fileNames_.pop_front();
    return name;
}

int PromptScript::takeModalResult(const Prompt& prompt)
{
    prompts_.append(prompt);
    if (modalResults_.empty())
        return 2;
    const int result = modalResults_.front();
    modalResults_.pop_front();
    return result;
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
