#pragma once

#include <QString>

namespace rz
{

// The per-user folders of the tool: the user's documents folder (parameter
// files such as unnamed.ini, exports, communication logs) and the generic
// application-data folder (settings.ini, gtws.ini, ISDNModems.dat), each
// followed by the levels Vozizorad/Radozir/V_2.0. When the system names no
// such folder, the program's own folder stands in.
// Every folder returned ends with "/".
QString documentsFolder();
QString appDataFolder();
// The program's folder (QCoreApplication::applicationDirPath()), ending with "/".
QString programFolder();

// Creates the per-user folders level by level where missing. Returns false and
// says which folder failed in *error (when not null); callers may go on, the
// files in a missing folder then simply fail to open.
bool ensureUserFolders(QString* error);

// The data folder of an install, found from the program's folder by the
// path between the install's bin/ and share/radozir/, ending with "/".
QString installedDataFolder();

// A file that ships with the program (languages.ini, defaults.ini, the
// ISDNModems.dat template): in the installed data folder, else beside the
// program as in a build. When neither exists, the path beside the program,
// so that messages name the expected place.
QString programDataFile(const QString& name);

// Tests point the two roots (the "documents" and "application data" folders
// that the levels are added to) at temporary folders; empty texts go back to
// the system's folders. QStandardPaths::setTestModeEnabled works as well.
void setUserFolderRootsForTest(const QString& documentsRoot, const QString& appDataRoot);

} // namespace rz
