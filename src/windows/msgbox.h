#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace rz
{

// Message-box flags and pressed-button codes as the callers compare them.
namespace mb
{
constexpr int Ok = 0;
constexpr int OkCancel = 1;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int IconError = 16;
constexpr int IconQuestion = 32;
constexpr int IconWarning = 48;
constexpr int IconInformation = 64;
} // namespace mb

namespace id
{
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace id

// The one message box: text, caption, icon and button flags; returns the
// button pressed. 8-bit texts are shown in the code page of the language.
int msgBox(const QByteArray& text, const QByteArray& caption, int flags);
int msgBox(const QString& text, const QString& caption, int flags);

// The window message boxes are owned by when no window is active.
void setMessageBoxOwner(QWidget* owner);

} // namespace rz
