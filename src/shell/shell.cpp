/*
 * Sets up the folders and file paths the program works with, then builds the main window and the
 * shared dialogs. The order is fixed, because the windows are constructed from the state that
 * holds those paths. The shell owns all the windows, while windows_ only lends out plain pointers
 * to them.
 */
#include "shell/shell.h"

#include "pages/valuedialogs/causedialog.h"
#include "pages/valuedialogs/daycodedialog.h"
#include "pages/valuedialogs/frequenciesdialog.h"
#include "pages/valuedialogs/sipaddressdialog.h"
#include "platform/atomicfile.h"
#include "platform/userfolders.h"
#include "shell/mainwindow.h"
#include "windows/aboutbox.h"
#include "windows/busybox.h"
#include "windows/dialingwindow.h"
#include "windows/loadprogress.h"
#include "windows/msgbox.h"
#include "windows/questiondialog.h"
#include "windows/resetwait.h"
#include "windows/transferprogress.h"

#include <QFile>
#include <QFileInfo>

namespace rz
{

Shell::Shell(const QString& programFolder)
{
    prepareFolders(programFolder);
    createWindows();
}

Shell::~Shell()
{
    // The dialogs go first: some were built with a pointer to the main window, which must still
    // exist while they are destroyed.
    dialogs_.clear();
    main_.reset();
}

void Shell::prepareFolders(const QString& programFiles)
{
    const auto programFile = [&programFiles](const QString& name) {
        // No separator is added, so a given folder must end in one: "x/" gives "x/languages.ini".
        return programFiles.isEmpty() ? programDataFile(name) : programFiles + name;
    };
    state_.languageFile = programFile("languages.ini");
    state_.defaultsFile = programFile("defaults.ini");
    state_.documentsFolder = documentsFolder();
    state_.appDataFolder = appDataFolder();
    // Levels that cannot be created are not reported: the files in them
    // fail where they are used.
    ensureUserFolders(nullptr);
    // Copies that saves killed midway left beside our own files; they may
    // hold secrets.
    removeInterruptedSaves(state_.appDataFolder, {"*.ini", "*.key", "*.dat"});
    removeInterruptedSaves(state_.documentsFolder, {"*.ini"});
    if (state_.appDataFolder != programFolder()) {
        const QString modems = state_.appDataFolder + "ISDNModems.dat";
        // An existing modem list is kept, so changes made to it survive the next start. A failed
        // copy is not reported.
        if (!QFileInfo::exists(modems))
            QFile::copy(programFile("ISDNModems.dat"), modems);
    }
}

void Shell::createWindows()
{
    main_ = std::make_unique<MainWindow>(state_, hooks_, workers_);
    MainWindow* m = main_.get();
    windows_.mainWindow = m;
    setMessageBoxOwner(m);
    // Stores the window for the destructor and returns it with its own type for windows_.
    const auto own = [this](auto* window) {
        dialogs_.emplace_back(window);
        return window;
    };
    windows_.resetWait = own(new ResetWait);
    windows_.busyBox = own(new BusyBox(state_, m));
    windows_.loadProgress = own(new LoadProgress(state_));
    windows_.transferProgress = own(new TransferProgress);
    windows_.aboutBox = own(new AboutBox(m, state_.documentsFolder));
    windows_.causeDialog = own(new CauseDialog);
    windows_.dialingWindow = own(new DialingWindow(state_));
    windows_.questionDialog = own(new QuestionDialog(m));
    windows_.frequenciesDialog = own(new FrequenciesDialog);
    windows_.sipAddressDialog = own(new SipAddressDialog(state_));
    windows_.dayCodeDialog = own(new DayCodeDialog(state_));
    // Comes last, when each pointer above is filled; the main window gets the address of windows_,
    // not the single pointers.
    m->setWindows(&windows_);
}

} // namespace rz
