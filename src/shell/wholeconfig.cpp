#include "shell/wholeconfig.h"

#include "link/currentgateway.h"
#include "link/errorlines.h"
#include "link/link.h"
#include "pages/interface/configpage.h"
#include "params/paramfile.h"
#include "params/paramstate.h"
#include "platform/textcodec.h"
#include "shell/connectcommands.h"
#include "shell/mainpagehost.h"
#include "shell/mainwindow.h"
#include "shell/shell.h"
#include "texts/labels.h"
#include "windows/filedialogs.h"
#include "windows/loadprogress.h"
#include "windows/msgbox.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <QScopeGuard>
#include <QToolButton>

namespace rz
{

namespace
{
constexpr int kRunFailed = 62;
constexpr int kLoadedFromFile = 78;
constexpr int kDefaultsInstead = 436;
constexpr int kOverwrite = 1098;
constexpr int kProgramFile = 1150;
constexpr int kSavingCaption = 112;
constexpr int kLoadingCaption = 114;
constexpr int kProgressStep = 10;
const QString kFilter = QStringLiteral("Parametres file (*.ini)");

} // namespace

MainWindow& WholeConfigParts::mainWindow() const
{
    return shell.mainWindow();
}

WholeConfig::WholeConfig(const WholeConfigParts& program) : program_(program) {}

void WholeConfig::install()
{
    MainWindow& main = program_.mainWindow();
    QObject::connect(main.toolButton("tbLoadGate"), &QToolButton::clicked, &main, [this] { loadFromGate(); });
    QObject::connect(main.toolButton("tbSaveGate"), &QToolButton::clicked, &main, [this] { saveToGate(); });
    QObject::connect(main.toolButton("tbSave"), &QToolButton::clicked, &main, [this] { saveToFile(); });
    QObject::connect(main.toolButton("tbLoad"), &QToolButton::clicked, &main, [this] { openFile(); });
    QObject::connect(main.action("mSaveAs"), &QAction::triggered, &main, [this] { saveAs(); });
    QObject::connect(main.action("mLoadO"), &QAction::triggered, &main, [this] { loadOtherwise(); });
    QObject::connect(main.action("mDefault"), &QAction::triggered, &main, [this] { loadDefaults(); });
    program_.connect.setLoadAll([this] { program_.mainWindow().toolButton("tbLoadGate")->click(); });
}

// --- gateway runs ----------------------------------------------------------------------------------------

void WholeConfig::beginRun(int captionLabel, const QByteArray& fallback)
{
    LoadProgress* load = program_.shell.windows().loadProgress;
    load->bar()->setValue(0);
    load->setWindowTitle(toUi(labelOrDefault(program_.label(captionLabel), fallback)));
    load->show();
    load->activateWindow();
    load->setFocus();
    program_.mainWindow().setEnabled(false);
}

void WholeConfig::endRun()
{
    MainWindow& main = program_.mainWindow();
    main.setEnabled(true);
    main.activateWindow();
    program_.shell.windows().loadProgress->hide();
}

void WholeConfig::advance(int step)
{
    QProgressBar* bar = program_.shell.windows().loadProgress->bar();
    bar->setValue(qMin(bar->maximum(), step * kProgressStep));
    QApplication::processEvents();
}

void WholeConfig::reportRun(int okLabel, int problemsLabel)
{
    const QByteArray& errors = program_.params.sectionErrors;
    if (errors.isEmpty())
        program_.msgBox(program_.label(okLabel), program_.label(54), mb::Ok | mb::IconInformation);
    else
        program_.msgBox(program_.label(problemsLabel) + "\n" + errors, program_.label(45),
                        mb::Ok | mb::IconWarning);
}

void WholeConfig::runOverPages(const GateRun& run)
{
    ParamState& params = program_.params;
    beginRun(run.captionLabel, run.fallbackCaption);
    // The keep-alive stays quiet for the whole run, and no answer of this
    // run outlives it.
    ShellState& state = program_.shell.state();
    state.busyShown = true;
    params.clearAnswerCaches();
    params.sectionErrors.clear();
    auto done = qScopeGuard([&state, &params] {
        state.busyShown = false;
        params.clearAnswerCaches();
    });
    // The progress window has no Cancel: the pages' commands are one run of
    // the link, which ends them together when a rest outlasts one of them.
    const Link::CommandRun commands(program_.pageHost.link());
    try {
        int step = 0;
        for (ConfigPage* page : program_.registry.inOrder(run.order)) {
            (this->*run.step)(page);
            advance(++step);
        }
    } catch (...) {
        endRun();
        program_.msgBox(program_.label(kRunFailed), program_.label(47), mb::Ok | mb::IconError);
        return;
    }
    endRun();
    reportRun(run.okLabel, run.problemsLabel);
}

void WholeConfig::loadPage(ConfigPage* page)
{
    // A page whose load fails has put its lines on the error list.
    page->runLoad();
}

void WholeConfig::savePage(ConfigPage* page)
{
    // Values from a parameter file have never met the page's checks: a value
    // that would break or shift a command keeps its whole page unsent.
    const QList<QByteArray> refused = page->unsendableValues();
    if (refused.isEmpty()) {
        page->runSave();
        return;
    }
    QByteArray& errors = program_.params.sectionErrors;
    for (QByteArray line : refused) {
        if (line.isEmpty())
            line = page->description().sectionLine;
        appendOnce(errors, line);
    }
}

void WholeConfig::loadFromGate()
{
    if (!program_.pageHost.connectLink(1))
        return;
    runOverPages({&PageOrders::load, &WholeConfig::loadPage, kLoadingCaption, "Loading parametres...",
                  pagelabel::Loaded, pagelabel::LoadProblems});
}

void WholeConfig::saveToGate()
{
    // Text that no gateway could take stops the run before it connects.
    for (ConfigPage* page : program_.registry.inOrder(&PageOrders::save))
        if (!page->textsFitCodePage())
            return;
    if (!program_.pageHost.connectLink(0))
        return;
    runOverPages({&PageOrders::save, &WholeConfig::savePage, kSavingCaption, "Saving parametres...",
                  pagelabel::Saved, pagelabel::SaveProblems});
}

// --- files -----------------------------------------------------------------------------------------------

bool WholeConfig::writeRecord(const QString& file)
{
    const bool written = program_.paramFile.saveToFile(program_.params.parametres, file, MaskAll);
    if (!written)
        program_.msgBox(program_.label(pagelabel::NotSavedToFile), program_.label(pagelabel::CaptionError),
                        mb::Ok | mb::IconError);
    return written;
}

void WholeConfig::reportWritten()
{
    const QByteArray writeErrors = program_.paramFile.writeErrors();
    if (writeErrors.isEmpty())
        program_.msgBox(program_.label(pagelabel::SavedToFile), program_.label(pagelabel::CaptionInformation),
                        mb::Ok | mb::IconInformation);
    else
        program_.msgBox(program_.label(pagelabel::SavedToFile) + "\n" + writeErrors,
                        program_.label(pagelabel::CaptionWarning), mb::Ok | mb::IconWarning);
}

void WholeConfig::saveToFile()
{
    if (!pagesReadyForFile(program_.registry.inOrder(&PageOrders::fileSave)))
        return;
    for (ConfigPage* page : program_.registry.inOrder(&PageOrders::fileSave))
        page->pageSaveFile();
    // The changes stay the operator's to save until the file holds them.
    if (!writeRecord(filePathOf(program_.gateways.currentGateway())))
        return;
    program_.params.clearDirty();
    reportWritten();
}

bool WholeConfig::mayReplace(const QString& file)
{
    if (!QFileInfo::exists(file))
        return true;
    const QByteArray question =
        labelOrDefault(program_.label(kOverwrite), "The file %s already exists. Overwrite it?")
            .replace("%s", filePathBytes(file));
    return program_.msgBox(question, program_.label(pagelabel::CaptionInformation),
                           mb::YesNo | mb::IconQuestion) == id::Yes;
}

void WholeConfig::refuseProgramFile(const QString& file)
{
    // The path as the file system names it, whatever the language's code page holds.
    QString text = toUi(labelOrDefault(program_.label(kProgramFile),
                                       "The file %s is one of the program's own files and cannot hold a "
                                       "configuration. Choose another file."));
    msgBox(text.replace("%s", file), toUi(program_.label(pagelabel::CaptionError)), mb::Ok | mb::IconError);
}

void WholeConfig::saveAs()
{
    // What the pages refuse to write is refused before a name is asked for.
    if (!pagesReadyForFile(program_.registry.inOrder(&PageOrders::saveAs)))
        return;
    // The dialog asks nothing itself: the question comes once the extension
    // is added, for the name that is really written.
    QString file = saveFileName(&program_.mainWindow(), QString(), QString(), kFilter, false);
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty() && !file.endsWith('.'))
        file += ".ini";
    if (program_.gateways.isProgramFile(file)) {
        refuseProgramFile(file);
        return;
    }
    if (!mayReplace(file))
        return;
    for (ConfigPage* page : program_.registry.inOrder(&PageOrders::saveAs))
        page->pageSaveFile();
    if (!writeRecord(file))
        return;
    // The mobility extension table was not copied: its flag stays.
    for (int i = 0; i < DirtyCount; ++i)
        if (i != DirtyExtensions)
            program_.params.sectionDirty[i] = false;

    program_.gateways.moveParameterFile(filePathBytes(file));
    reportWritten();
}

void WholeConfig::openFile()
{
    const Gateway& gateway = program_.gateways.currentGateway();
    if (QFileInfo::exists(filePathOf(gateway))) {
        program_.loadParameterFile(gateway);
        program_.msgBox(program_.label(kLoadedFromFile), program_.label(pagelabel::CaptionInformation),
                        mb::Ok | mb::IconInformation);
    } else {
        // The missing file is created by the next save; until then the
        // defaults fill the pages.
        Gateway defaults = gateway;
        defaults.file = filePathBytes(program_.pageHost.defaultsFile());
        program_.loadParameterFile(defaults);
        program_.host.setMainCaption(program_.gateways.captionText());
        program_.msgBox(program_.label(kDefaultsInstead), program_.label(pagelabel::CaptionError),
                        mb::Ok | mb::IconError);
    }
    program_.params.clearDirty();
}

void WholeConfig::loadOtherwise()
{
    const QString file = openFileName(&program_.mainWindow(), QString(), QString(), kFilter);
    if (file.isEmpty())
        return;
    // The file does not become the current one: its values count as changes.
    Gateway other = program_.gateways.currentGateway();
    other.file = filePathBytes(file);
    program_.loadParameterFile(other);
    program_.msgBox(program_.label(kLoadedFromFile), program_.label(pagelabel::CaptionInformation),
                    mb::Ok | mb::IconInformation);
}

void WholeConfig::loadDefaults()
{
    program_.loadAllDefaults();
}

} // namespace rz
