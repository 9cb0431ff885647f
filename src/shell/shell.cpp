#include "shell/shell.h"

#include "platform/userfolders.h"
#include "shell/aboutbox.h"
#include "shell/busybox.h"
#include "shell/causedialog.h"
#include "shell/daycodedialog.h"
#include "shell/dialingwindow.h"
#include "shell/frequenciesdialog.h"
#include "shell/loadprogress.h"
#include "shell/mainwindow.h"
#include "shell/msgbox.h"
#include "shell/questiondialog.h"
#include "shell/resetwait.h"
#include "shell/sipaddressdialog.h"
#include "shell/transferprogress.h"

#include <QFile>
#include <QFileInfo>

namespace rz {

Shell::Shell()
{
    prepareFolders();
    createWindows();
}

// The windows are children of the main window and go with it.
Shell::~Shell() = default;

void Shell::prepareFolders()
{
    state_.programFolder = programFolder();
    state_.documentsFolder = documentsFolder();
    state_.appDataFolder = appDataFolder();
    // Levels that cannot be created are not reported: the files in them
    // fail where they are used.
    ensureUserFolders(nullptr);
    if (state_.appDataFolder != state_.programFolder) {
        const QString modems = state_.appDataFolder + "ISDNModems.dat";
        if (!QFileInfo::exists(modems))
            QFile::copy(programDataFile("ISDNModems.dat"), modems);
    }
    state_.defaultParamFile = state_.documentsFolder + "unnamed.ini";
}

void Shell::createWindows()
{
    main_ = std::make_unique<TfMain>(state_, hooks_, workers_);
    TfMain* m = main_.get();
    windows_.fMain = m;
    setMessageBoxOwner(m);
    windows_.wReset = new TwReset(m);
    windows_.fParam = new TfParam(state_, m);
    windows_.fLoad = new TfLoad(state_, m);
    windows_.fFirm = new TfFirm(m);
    windows_.fHelp = new TfHelp(m, state_.documentsFolder, m);
    windows_.fCause = new TfCause(m);
    windows_.fDialing = new TfDialing(state_, m);
    windows_.fDialog = new TfDialog(m);
    windows_.frequencies = new TTFrequencies(m);
    windows_.fSipAddress = new TfSipAddress(state_, m);
    windows_.fDayOfDeleteStats = new TfDayOfDeleteStats(state_, m);
    m->setWindows(&windows_);
}

} // namespace rz
