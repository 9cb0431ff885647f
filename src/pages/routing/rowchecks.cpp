#include "pages/routing/rowchecks.h"

#include "link/commandtext.h"
#include "pages/interface/configpage.h"
#include "pages/interface/pagehost.h"
#include "pages/interface/pagemessages.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "windows/msgbox.h"

#include <QLineEdit>

namespace rz
{

void refuseRow(PageHost& host, int label)
{
    const Labels& labels = host.labels();
    host.msgBox(labels[label], labels[pagelabel::CaptionError], mb::Ok | mb::IconError);
}

bool rowFieldsSendable(PageHost& host, const QList<QLineEdit*>& fields, const QByteArray& separators)
{
    for (QLineEdit* field : fields) {
        const CommandTextProblem problem = commandTextProblem(fromUi(field->text()), separators);
        if (problem == CommandTextProblem::None)
            continue;
        paintRed(field);
        refuseRow(host, problem == CommandTextProblem::ControlCharacter ? pagelabel::ControlCharacter
                                                                        : pagelabel::ValueSeparator);
        return false;
    }
    return true;
}

} // namespace rz
