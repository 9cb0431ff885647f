#include "windows/filedialogs.h"

#include "windows/prompts.h"

#include <QFileDialog>

namespace rz
{

QString openFileName(QWidget* parent, const QString& caption, const QString& startPath, const QString& filter)
{
    PromptScript& script = PromptScript::instance();
    if (script.active())
        return script.takeFileName({PromptScript::Prompt::OpenFile, startPath, caption, 0});
    return QFileDialog::getOpenFileName(parent, caption, startPath, filter);
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& startPath, const QString& filter,
                     bool askOverwrite)
{
    PromptScript& script = PromptScript::instance();
    if (script.active())
        return script.takeFileName({PromptScript::Prompt::SaveFile, startPath, caption, 0});
    return QFileDialog::getSaveFileName(parent, caption, startPath, filter, nullptr,
                                        askOverwrite ? QFileDialog::Options()
                                                     : QFileDialog::DontConfirmOverwrite);
}

} // namespace rz
