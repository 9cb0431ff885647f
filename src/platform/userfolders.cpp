/*
 * Builds the folder paths the program reads and writes; only ensureUserFolders() creates anything
 * on disk. Both per-user folders come from userFolder(), which takes a test root if one is set,
 * else the system's location, else the program's folder. The test roots are shared static data
 * without a lock, so they have to be set before other threads ask for paths.
 */
#include "platform/userfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace rz
{

namespace
{

const char* const kFolderLevels[] = {"Vozizorad", "Radozir", "V_2.0"};

struct Roots {
    QString documents;
    QString appData;
};

Roots& testRoots()
{
    static Roots roots;
    return roots;
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString userFolder(const QString& testRoot, QStandardPaths::StandardLocation location)
{
    const QString root = testRoot.isEmpty() ? QStandardPaths::writableLocation(location) : testRoot;
    if (root.isEmpty())
        return programFolder();
    // cleanPath drops a trailing slash, so withSlash puts one back: "/tmp/a/" gives
    // "/tmp/a/Vozizorad/Radozir/V_2.0/". The fallback above returns the program's folder without
    // these levels.
    QString folder = withSlash(QDir::cleanPath(root));
    for (const char* level : kFolderLevels)
        folder += QLatin1String(level) + QLatin1Char('/');
    return folder;
}

bool ensureFolder(const QString& folder, QString* error)
{
    if (QDir().mkpath(folder))
        return true;
    if (error)
        *error = QStringLiteral("Cannot create the folder %1").arg(folder);
    return false;
}

} // namespace

QString documentsFolder()
{
    return userFolder(testRoots().documents, QStandardPaths::DocumentsLocation);
}

QString appDataFolder()
{
    return userFolder(testRoots().appData, QStandardPaths::GenericDataLocation);
}

QString programFolder()
{
    return withSlash(QCoreApplication::applicationDirPath());
}

bool ensureUserFolders(QString* error)
{
    // Two separate calls, so the second folder is tried even when the first fails. When both fail,
    // *error names the application data folder.
    const bool documentsOk = ensureFolder(documentsFolder(), error);
    const bool appDataOk = ensureFolder(appDataFolder(), error);
    return documentsOk && appDataOk;
}

QString installedDataFolder()
{
    return withSlash(QDir::cleanPath(programFolder() + QStringLiteral(RADOZIR_DATA_FROM_PROGRAM)));
}

QString programDataFile(const QString& name)
{
    // An older install may have left its copies in bin/: the installed
    // data folder wins over them.
    const QString installed = installedDataFolder() + name;
    if (QFileInfo::exists(installed))
        return installed;
    return QDir(programFolder()).filePath(name);
}

void setUserFolderRootsForTest(const QString& documentsRoot, const QString& appDataRoot)
{
    testRoots() = Roots{documentsRoot, appDataRoot};
}

} // namespace rz
