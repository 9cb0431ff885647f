#pragma once

#include <QString>

class QWidget;

namespace rz
{

// The open and save file dialogs; an empty name means the operator cancelled.
// Scripted by PromptScript in tests.
QString openFileName(QWidget* parent, const QString& caption, const QString& startPath,
                     const QString& filter);
// `askOverwrite` false: the caller asks itself (after adding an extension).
QString saveFileName(QWidget* parent, const QString& caption, const QString& startPath, const QString& filter,
                     bool askOverwrite = true);

} // namespace rz
