/*
 * Creates the outgoing and incoming call group pages, connects both to one day dialog if there is
 * one, and registers them, outgoing first.
 */
#include "pages/gsm/callgrouppages.h"

#include "pages/gsm/incomingpage.h"
#include "pages/gsm/outgoingpage.h"
#include "pages/interface/pageregistry.h"
#include "pages/valuedialogs/daycodedialog.h"
#include "platform/textcodec.h"

namespace rz
{

CallGroupPages addCallGroupPages(PageRegistry& registry, PageHost& host, DayCodeDialog* dayDialog)
{
    CallGroupPages pages;
    pages.outgoing = new OutgoingPage(host);
    pages.incoming = new IncomingPage(host);
    if (dayDialog) {
        // The handlers capture the bare pointer, so the dialog has to outlive both pages. A
        // cancelled dialog gives an empty result, which leaves the day unchanged on the incoming
        // page.
        const auto editDayCode = [dayDialog](int code) -> std::optional<int> {
            dayDialog->setDayCode(code);
            if (dayDialog->exec() != QDialog::Accepted)
                return std::nullopt;
            return dayDialog->getDayCode();
        };
        OutgoingPage::Dialogs& outgoing = pages.outgoing->dialogs();
        outgoing.editDayCode = editDayCode;
        outgoing.dayCodeText = [dayDialog](int code) {
            QByteArray text;
            dayDialog->dayCodeText(code, text);
            return toUi(text);
        };
        IncomingPage::Dialogs& dialogs = pages.incoming->dialogs();
        dialogs.editDayCode = editDayCode;
        dialogs.dayCodeText = [dayDialog](int code, const QString& shown) {
            // The text already shown is the starting content here, while the outgoing page starts
            // from an empty one.
            QByteArray text = fromUi(shown);
            dayDialog->dayCodeText(code, text);
            return toUi(text);
        };
    }
    registry.add(pages.outgoing);
    registry.add(pages.incoming);
    return pages;
}

} // namespace rz
