#include "link/ui/onelinefields.h"

#include "link/commandtext.h"
#include "platform/textcodec.h"

#include <QLineEdit>

namespace rz
{

QLineEdit* fieldWithControlCharacter(const QList<QLineEdit*>& fields)
{
    for (QLineEdit* field : fields)
        if (commandTextProblem(fromUi(field->text()), {}) == CommandTextProblem::ControlCharacter)
            return field;
    return nullptr;
}

} // namespace rz
