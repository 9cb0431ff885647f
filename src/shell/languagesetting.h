#pragma once

#include <QString>

namespace rz
{

// The language choice in settings.ini, section "main" (0 Czech, 1 English).
// Read as "language" with the default 1.
int readLanguageSetting(const QString& settingsFile);
// Written as "Language"; skipped when the file cannot be read or written.
bool writeLanguageSetting(const QString& settingsFile, int language);

} // namespace rz
