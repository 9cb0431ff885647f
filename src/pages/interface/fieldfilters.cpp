#include "pages/interface/fieldfilters.h"

#include "link/parsers.h"
#include "widgets/leavewatch.h"
#include "widgets/typinglimit.h"
#include "widgets/windowkeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace rz
{

namespace
{

constexpr char16_t kBackspace = 8;
constexpr char16_t kCopy = 3;
constexpr char16_t kPaste = 22;
constexpr char16_t kCut = 24;

// The character a key types, as the edit's key-press handler would get it;
// 0 for a key that types none.
char16_t typedCharacter(const QKeyEvent& event)
{
    if (event.matches(QKeySequence::Copy))
        return kCopy;
    if (event.matches(QKeySequence::Paste))
        return kPaste;
    if (event.matches(QKeySequence::Cut))
        return kCut;
    switch (event.key()) {
    case Qt::Key_Backspace:
        return kBackspace;
    case Qt::Key_Delete:
        // An editing key, not a typed character.
        return 0;
    default:
        break;
    }
    const QString text = event.text();
    if (text.isEmpty())
        return 0;
    const char16_t c = text.at(0).unicode();
    // A key that types a control character the filters do not know (Ctrl+A,
    // Ctrl+Z) is judged as that character and refused.
    if (event.modifiers() & Qt::ControlModifier && c >= 'a' && c <= 'z')
        return char16_t(c - 'a' + 1);
    return c;
}

bool characterPasses(KeyFilter filter, char16_t c)
{
    if ((c >= '0' && c <= '9') || c == kBackspace)
        return true;
    if (filter == KeyFilter::Digits)
        return false;
    if (c == kCopy || c == kPaste)
        return true;
    if (filter == KeyFilter::DigitsXCopyPaste)
        return c == 'x' || c == 'X';
    if (filter == KeyFilter::Phone)
        return c == '+' || c == '*' || c == '#';
    return filter == KeyFilter::Address && c == '.';
}

// Keys of an address field that keep their effect without typing a
// character.
bool addressKeyKeepsEffect(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Control:
        return true;
    default:
        return false;
    }
}

class KeyFilterObject : public QObject
{
  public:
    KeyFilterObject(KeyFilter filter, QObject* parent) : QObject(parent), filter_(filter) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && !keyPasses(filter_, *static_cast<QKeyEvent*>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }

  private:
    KeyFilter filter_;
};

} // namespace

bool keyPasses(KeyFilter filter, const QKeyEvent& event)
{
    if (isWindowKey(event.key()))
        return true;
    const char16_t c = typedCharacter(event);
    if (c == 0)
        return filter != KeyFilter::Address || addressKeyKeepsEffect(event.key());
    if (c == kCut)
        return false;
    return characterPasses(filter, c);
}

void installKeyFilter(QLineEdit* edit, KeyFilter filter)
{
    edit->installEventFilter(new KeyFilterObject(filter, edit));
}

void installAddressField(QLineEdit* edit, std::function<void()> refuse)
{
    limitTyping(edit, 15);
    installKeyFilter(edit, KeyFilter::Address);
    watchLeaving(edit, [edit, refuse = std::move(refuse)] {
        const QByteArray text = edit->text().toLatin1();
        if (!isValidIpv4(text)) {
            if (refuse)
                refuse();
            return false;
        }
        if (text.isEmpty())
            edit->setText(QStringLiteral("0.0.0.0"));
        return true;
    });
}

} // namespace rz
