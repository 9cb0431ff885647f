/*
 * Checks the text fields of a row dialog before their values go into a command, and shows the
 * refusals. The check stops at the first bad field, so one message appears at a time; the filter
 * for typed text reports through the same refuseRow.
 */
#include "pages/routing/rowchecks.h"

#include "link/commandtext.h"
#include "pages/interface/configpage.h"
#include "pages/interface/pagehost.h"
#include "pages/interface/pagemessages.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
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
        // Tested on the field's own text, before fromUi converts it for the command check below.
        if (!codePageHolds(field->text(), uiCodePage())) {
            paintRed(field);
            refuseRow(host, pagelabel::BeyondCodePage);
            return false;
        }
        const CommandTextProblem problem = commandTextProblem(fromUi(field->text()), separators);
        if (problem == CommandTextProblem::None)
            continue;
        paintRed(field);
        // Every problem other than a control character gets the separator message.
        refuseRow(host, problem == CommandTextProblem::ControlCharacter ? pagelabel::ControlCharacter
                                                                        : pagelabel::ValueSeparator);
        return false;
    }
    return true;
}

void holdRowText(PageHost& host, const QList<QLineEdit*>& fields)
{
    // The callback keeps a reference to the host, so the host must outlive its use by the fields.
    for (QLineEdit* field : fields)
        holdEightBitText(field, [&host] { refuseRow(host, pagelabel::BeyondCodePage); });
}

} // namespace rz
