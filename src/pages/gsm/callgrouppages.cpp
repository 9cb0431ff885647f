#include "pages/gsm/callgrouppages.h"

#include "pages/gsm/incomingpage.h"
#include "pages/interface/pageregistry.h"
#include "pages/valuedialogs/daycodedialog.h"
#include "platform/textcodec.h"

namespace rz
{

CallGroupPages addCallGroupPages(PageRegistry& registry, PageHost& host, TfDayOfDeleteStats* dayDialog)
{
    CallGroupPages pages;
    pages.incoming = new IncomingPage(host);
    if (dayDialog) {
        IncomingPage::Dialogs& dialogs = pages.incoming->dialogs();
        dialogs.editDayCode = [dayDialog](int code) -> std::optional<int> {
            dayDialog->setDayCode(code);
            if (dayDialog->exec() != QDialog::Accepted)
                return std::nullopt;
            return dayDialog->getDayCode();
        };
        dialogs.dayCodeText = [dayDialog](int code, const QString& shown) {
            QByteArray text = fromUi(shown);
            dayDialog->dayCodeText(code, text);
            return toUi(text);
        };
    }
    registry.add(pages.incoming);
    return pages;
}

} // namespace rz
