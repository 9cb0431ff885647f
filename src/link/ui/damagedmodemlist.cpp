#include "link/ui/damagedmodemlist.h"

#include "link/isdnmodems.h"
#include "link/ui/linkmessages.h"
#include "texts/labels.h"
#include "windows/msgbox.h"

namespace rz
{

void setAsideDamagedModemList(const QString& path, const Labels& labels)
{
    const QString kept = isdnModemSetAside(path);
    const LinkMessage& message = kept.isEmpty() ? msgModemListDamaged : msgModemListSetAside;
    QString text = uiLabel(labels, message.label, message.builtIn);
    // Only the one placeholder: a "%" of the label or the path stays as it is.
    if (const qsizetype at = text.indexOf(QLatin1String("%s")); at >= 0)
        text.replace(at, 2, kept.isEmpty() ? path : kept);
    msgBox(text, uiLabel(labels, 45, "Warning"), mb::IconWarning);
}

} // namespace rz
