#include "link/ui/damagedmodemlist.h"

#include "link/isdnmodems.h"
#include "texts/labels.h"
#include "windows/msgbox.h"

namespace rz
{

void setAsideDamagedModemList(const QString& path, const Labels& labels)
{
    const QString kept = isdnModemSetAside(path);
    const QString text =
        kept.isEmpty()
            ? QString("The list of ISDN modems %1 is damaged and cannot be used.").arg(path)
            : QString("The list of ISDN modems was damaged. It has been kept as %1; a new list is started.")
                  .arg(kept);
    msgBox(text, uiLabel(labels, 45, "Warning"), mb::IconWarning);
}

} // namespace rz
