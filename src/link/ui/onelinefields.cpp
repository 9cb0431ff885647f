#include "link/ui/onelinefields.h"

#include "platform/textcodec.h"

#include <QLineEdit>

namespace rz
{

QLineEdit* fieldWithControlCharacter(const QList<QLineEdit*>& fields)
{
    // A character the code page lacks is no control character, whatever
    // byte stands in for it.
    for (QLineEdit* field : fields)
        for (const QChar c : field->text())
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return field;
    return nullptr;
}

QLineEdit* fieldBeyondCodePage(const QList<QLineEdit*>& fields)
{
    for (QLineEdit* field : fields)
        if (!codePageHolds(field->text(), uiCodePage()))
            return field;
    return nullptr;
}

} // namespace rz
