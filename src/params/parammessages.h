#pragma once

#include <QByteArray>

namespace rz
{

// What the parameter file needs of the window: the label table and the
// message box. The shell connects its own; tests pass a recording fake.
class ParamMessages
{
  public:
    // Message-box flags and button codes as the Windows message box has them.
    static constexpr int MbOk = 0x00;
    static constexpr int MbIconError = 0x10;
    static constexpr int IdOk = 1;

    virtual ~ParamMessages() = default;
    // The label text when it is not empty, else the built-in English text.
    virtual QByteArray labelOrDefault(int number, const QByteArray& builtIn) const = 0;
    // Shows a modal message box and returns the button pressed.
    virtual int msgBox(const QByteArray& text, const QByteArray& caption, int flags) = 0;
};

} // namespace rz
