#include "shell/languagesetting.h"

#include "platform/inifile.h"

#include <QFileInfo>

namespace rz
{

int readLanguageSetting(const QString& settingsFile)
{
    return IniFile(settingsFile).readInteger("main", "language", 1);
}

bool writeLanguageSetting(const QString& settingsFile, int language)
{
    // A file that exists but cannot be read would be written over with
    // nothing but this key.
    const QFileInfo info(settingsFile);
    if (info.exists() && !info.isReadable())
        return false;
    IniFile ini(settingsFile);
    ini.writeInteger("main", "Language", language);
    return ini.save();
}

} // namespace rz
