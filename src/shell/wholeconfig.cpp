#include "shell/wholeconfig.h"

#include "pages/interface/configpage.h"
#include "platform/inifile.h"
#include "platform/textcodec.h"
#include "shell/mainwindow.h"
#include "shell/radozir.h"
#include "texts/labels.h"
#include "windows/filedialogs.h"
#include "windows/loadprogress.h"
#include "windows/msgbox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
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
constexpr int kCaptionFile = 418;
constexpr int kOverwrite = 1098;
constexpr int kSavingCaption = 112;
constexpr int kLoadingCaption = 114;
const QString kFilter = QStringLiteral("Parametres file (*.ini)");

} // namespace

WholeConfiguration::WholeConfiguration(Radozir& program) : program_(program) {}

void WholeConfiguration::install()
{
    TfMain& main = program_.mainWindow();
    QObject::connect(main.toolButton("tbLoadGate"), &QToolButton::clicked, &main, [this] { loadFromGate(); });
    QObject::connect(main.toolButton("tbSaveGate"), &QToolButton::clicked, &main, [this] { saveToGate(); });
    QObject::connect(main.toolButton("tbSave"), &QToolButton::clicked, &main, [this] { saveToFile(); });
    QObject::connect(main.toolButton("tbLoad"), &QToolButton::clicked, &main, [this] { openFile(); });
    QObject::connect(main.action("mSaveAs"), &QAction::triggered, &main, [this] { saveAs(); });
    QObject::connect(main.action("mLoadO"), &QAction::triggered, &main, [this] { loadOtherwise(); });
    QObject::connect(main.action("mDefault"), &QAction::triggered, &main, [this] { loadDefaults(); });
    program_.connect.setLoadAll([this] { program_.mainWindow().toolButton("tbLoadGate")->click(); });
}

void WholeConfiguration::beginRun(int captionLabel, const QByteArray& fallback)
{
    TfLoad* load = program_.shell.windows().fLoad;
    load->pb1()->setValue(0);
    load->setWindowTitle(toUi(labelOrDefault(program_.label(captionLabel), fallback)));
    load->show();
    load->activateWindow();
    load->setFocus();
    program_.mainWindow().setEnabled(false);
    program_.shell.state().busyShown = true;
    program_.params.sectionErrors.clear();
}

void WholeConfiguration::endRun()
{
    TfMain& main = program_.mainWindow();
    main.setEnabled(true);
    main.activateWindow();
    program_.shell.windows().fLoad->hide();
    program_.shell.state().busyShown = false;
}

void WholeConfiguration::advance(int step)
{
    QProgressBar* bar = program_.shell.windows().fLoad->pb1();
    bar->setValue(qMin(bar->maximum(), step * 10));
    QApplication::processEvents();
}

void WholeConfiguration::report(int okLabel, int problemsLabel, const QByteArray& tail)
{
    const QByteArray& errors = program_.params.sectionErrors;
    if (errors.isEmpty() && tail.isEmpty())
        program_.msgBox(program_.label(okLabel), program_.label(54), mb::Ok | mb::IconInformation);
    else
        program_.msgBox(program_.label(problemsLabel) + "\n" + errors + tail, program_.label(45),
                        mb::Ok | mb::IconWarning);
}

void WholeConfiguration::loadFromGate()
{
    if (!program_.pageHost.connectLink(1))
        return;
    ParamState& params = program_.params;
    beginRun(kLoadingCaption, "Loading parametres...");
    // No answer of an earlier run may stand in for this run's.
    params.clearAnswerCaches();
    auto done = qScopeGuard([&params] { params.clearAnswerCaches(); });
    int step = 0;
    for (ConfigPage* page : program_.registry.inOrder(&PageOrders::load)) {
        page->runLoad();
        advance(++step);
    }
    endRun();
    report(61, 218, QByteArray());
}

void WholeConfiguration::saveToGate()
{
    if (!program_.pageHost.connectLink(0))
        return;
    beginRun(kSavingCaption, "Saving parametres...");
    int step = 0;
    for (ConfigPage* page : program_.registry.inOrder(&PageOrders::save)) {
        // Values from a parameter file have never met the page's checks: a
        // value that would break or shift a command keeps its page unsent.
        const QList<QByteArray> refused = page->unsendableValues();
        if (refused.isEmpty())
            page->runSave();
        else
            for (QByteArray line : refused) {
                if (line.isEmpty())
                    line = page->description().sectionLine;
                if (!program_.params.sectionErrors.contains(line))
                    program_.params.sectionErrors += line;
            }
        advance(++step);
    }
    endRun();
    report(66, 219, QByteArray());
}

bool WholeConfiguration::writeRecord(const QString& file)
{
    const bool written = program_.paramFile.saveToFile(program_.params.parametres, file, MaskAll);
    if (!written)
        program_.msgBox(program_.label(60), program_.label(47), mb::Ok | mb::IconError);
    return written;
}

void WholeConfiguration::saveToFile()
{
    for (ConfigPage* page : program_.registry.inOrder(&PageOrders::fileSave))
        page->pageSaveFile();
    if (!writeRecord(filePathOf(program_.gateways.currentGateway)))
        return; // the changes are still the operator's to save
    program_.params.clearDirty();
    const QByteArray writeErrors = program_.paramFile.writeErrors();
    if (writeErrors.isEmpty())
        program_.msgBox(program_.label(75), program_.label(54), mb::Ok | mb::IconInformation);
    else
        program_.msgBox(program_.label(75) + "\n" + writeErrors, program_.label(45),
                        mb::Ok | mb::IconWarning);
}

void WholeConfiguration::saveAs()
{
    // No overwrite question of the dialog's own: ours comes after the
    // extension is added.
    QString file = saveFileName(&program_.mainWindow(), QString(), QString(), kFilter, false);
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty() && !file.endsWith('.'))
        file += ".ini";
    if (QFileInfo::exists(file)) {
        const QByteArray question =
            labelOrDefault(program_.label(kOverwrite), "The file %s exists. Overwrite it?")
                .replace("%s", filePathBytes(file));
        if (program_.msgBox(question, program_.label(54), mb::YesNo | mb::IconQuestion) != id::Yes)
            return;
    }
    for (ConfigPage* page : program_.registry.inOrder(&PageOrders::saveAs))
        page->pageSaveFile();
    if (!writeRecord(file))
        return;
    // The mobility extension table was not copied: its flag stays.
    for (int i = 0; i < DirtyCount; ++i)
        if (i != DirtyExtensions)
            program_.params.sectionDirty[i] = false;

    TGateway& gateway = program_.gateways.currentGateway;
    if (gateway.name != unnamedGatewayName) {
        IniFile list(program_.gateways.gatewayListPath());
        list.writeString(gateway.name, "File", filePathBytes(file));
        list.save();
    }
    gateway.file = filePathBytes(file);
    program_.shell.state().defaultParamFile = file;
    program_.setMainCaption(program_.label(kCaptionFile) + " " + filePathBytes(file));
    const QByteArray writeErrors = program_.paramFile.writeErrors();
    if (writeErrors.isEmpty())
        program_.msgBox(program_.label(75), program_.label(54), mb::Ok | mb::IconInformation);
    else
        program_.msgBox(program_.label(75) + "\n" + writeErrors, program_.label(45),
                        mb::Ok | mb::IconWarning);
}

void WholeConfiguration::fillPagesFromRecord()
{
    for (ConfigPage* page : program_.registry.inOrder(&PageOrders::fileLoad)) {
        page->pageLoadFile();
        page->showLoadedTab();
    }
}

void WholeConfiguration::openFile()
{
    const TGateway& gateway = program_.gateways.currentGateway;
    const QString file = filePathOf(gateway);
    if (QFileInfo::exists(file)) {
        program_.paramFile.loadFromFile(program_.params.parametres, file, MaskAll);
        fillPagesFromRecord();
        program_.msgBox(program_.label(kLoadedFromFile), program_.label(54), mb::Ok | mb::IconInformation);
    } else {
        program_.paramFile.loadFromFile(program_.params.parametres, program_.pageHost.defaultsFile(),
                                        MaskAll);
        fillPagesFromRecord();
        program_.setMainCaption(program_.label(kCaptionFile) + " " + gateway.file);
        program_.msgBox(program_.label(kDefaultsInstead), program_.label(47), mb::Ok | mb::IconError);
    }
    program_.params.clearDirty();
}

void WholeConfiguration::loadOtherwise()
{
    const QString file = openFileName(&program_.mainWindow(), QString(), QString(), kFilter);
    if (file.isEmpty())
        return;
    program_.paramFile.loadFromFile(program_.params.parametres, file, MaskAll);
    fillPagesFromRecord();
    program_.msgBox(program_.label(kLoadedFromFile), program_.label(54), mb::Ok | mb::IconInformation);
}

void WholeConfiguration::loadDefaults()
{
    program_.loadAllDefaults();
}

} // namespace rz
