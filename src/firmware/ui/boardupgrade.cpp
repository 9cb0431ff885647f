/*
 * Runs a board upgrade from the user interface side. start() checks the arguments, prepares the
 * window and starts the loader thread; runEnded() collects the result when that thread has
 * finished. Lines and the end of a run carry its generation number, so late events of an earlier
 * run are dropped. A failure is shown at once, while a success waits restartWaitMs before
 * succeeded() reports it. running_ stays set until the closing message has returned, which keeps
 * start() from beginning another run in between.
 */
#include "firmware/ui/boardupgrade.h"

#include "firmware/ucmd/boardloaderthread.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "windows/dialingwindow.h"
#include "windows/msgbox.h"

#include <QListWidget>
#include <QTimer>

namespace rz
{

namespace
{
constexpr int kCaptionError = 47;
constexpr int kCaptionInformation = 54;
constexpr int kUpgrading = 198;
constexpr int kUpgraded = 758;
constexpr int kUpgradeFailed = 759;

// A label number with the English text that labelOrDefault() is given to fall back on.
struct Cause {
    int label;
    const char* builtIn;
};

// Errors that share a case get the same operator text and are told apart only by the loader's own
// line added after it. The switch has no default, so a compiler can warn when a new LoaderError
// has no case; a value that leaves the switch gets the text on address, port and login.
Cause causeOf(ucmd::LoaderError error)
{
    using ucmd::LoaderError;
    switch (error) {
    case LoaderError::LoginRefused:
        return {1076, "The board refused the login: wrong user name or password."};
    case LoaderError::NoAnswer:
        return {1077, "The board does not answer on its firmware port."};
    case LoaderError::LateAnswers:
        return {1102, "The board answers on its firmware port, but every answer came too late."};
    case LoaderError::ErrorReply:
        return {1078, "The board reported an error."};
    case LoaderError::EraseRefused:
        return {1100, "The loader refused the memory area that the board reported; nothing was erased."};
    case LoaderError::EraseStepRefused:
        return {1101, "The loader refused the erase step that the board reported only after erasing it: the "
                      "flash of the board is partly erased, and the board needs a new upgrade."};
    case LoaderError::ImageFormat:
    case LoaderError::ImageHexRecord:
        return {1079, "The firmware file is not a valid image."};
    case LoaderError::ImageTooLarge:
        return {1080, "The firmware image is larger than the memory of the board."};
    case LoaderError::ImageTooSmall:
        return {1081, "The firmware image is too small."};
    case LoaderError::ImageOpen:
        return {1082, "The firmware file cannot be read."};
    case LoaderError::EraseStalled:
        return {1083, "Erasing the memory of the board made no progress."};
    case LoaderError::WriteStalled:
    case LoaderError::WriteUnacknowledged:
        return {1084, "The board did not confirm the written data."};
    case LoaderError::Cancelled:
        return {1085, "The upgrade was cancelled."};
    case LoaderError::SocketOpen:
    case LoaderError::Send:
    case LoaderError::Receive:
        return {1086, "The network connection to the board failed."};
    case LoaderError::LogOpen:
        return {1087, "The upgrade log cannot be created."};
    case LoaderError::MemoryAlloc:
        return {1088, "There is not enough memory for the image."};
    case LoaderError::ArgumentsRefused:
    case LoaderError::OperationUnsupported:
    case LoaderError::None:
        break;
    }
    return {1089, "The address, port or login of the gateway cannot be used for the upgrade."};
}

// The first line of the loader's message that says something, without its
// "ERROR: " head.
QString loaderLine(const QString& message)
{
    // For "\nERROR: send udp (111)\n\n" the first piece is empty and is passed over, and the
    // second gives "send udp (111)". A line with nothing after "ERROR:" is passed over too.
    for (QString line : message.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1String("ERROR:")))
            line = line.mid(6).trimmed();
        if (!line.isEmpty())
            return line;
    }
    return {};
}
} // namespace

QByteArray boardUpgradeFailureText(const Labels& labels, const ucmd::LoaderResult& result)
{
    const Cause cause = causeOf(result.error);
    QByteArray text = labelOrDefault(labels[kUpgradeFailed], "The firmware upgrade failed.") + " " +
                      labelOrDefault(labels[cause.label], cause.builtIn);
    // A cancelled run is fully told by its cause text, so the loader's line is left out.
    const QString line =
        result.error == ucmd::LoaderError::Cancelled ? QString() : loaderLine(result.message);
    if (!line.isEmpty())
        text += "\n\n" + fromUi(line);
    return text;
}

BoardUpgrade::BoardUpgrade(DialingWindow& window, QWidget& mainWindow, const Labels& labels)
    : window_(window), mainWindow_(mainWindow), labels_(labels)
{
    // Every way of closing the window ends in done(), which emits finished.
    connect(&window_, &QDialog::finished, this, [this] {
        // This only asks the thread to stop; the end handling still waits for its finished signal.
        // giveBackMainWindow() closes the window too, but by then thread_ is empty and nothing is
        // interrupted.
        if (thread_)
            thread_->requestInterruption();
    });
}

BoardUpgrade::~BoardUpgrade()
{
    // The thread must not report to a window that is gone.
    thread_.reset();
}

bool BoardUpgrade::start(const QStringList& words)
{
    // A call during a run, or during the wait after it, returns false with neither a message nor a
    // finished() signal.
    if (running_)
        return false;
    // Held locally until the arguments are accepted: a refused start destroys this thread
    // unstarted and leaves thread_ empty. The generation has then gone up all the same, which does
    // no more than skip a number.
    auto thread = std::make_unique<ucmd::BoardLoaderThread>(++generation_, timings, loaderClock);
    ucmd::BoardLoader& loader = thread->loader();
    loader.ldrResetState();
    const ucmd::LoaderResult parsed = loader.ldrParseArgs(words);
    if (!parsed.ok()) {
        lastResult_ = parsed;
        showFailure(parsed);
        // Emitted before start() returns, so a listener has to be connected before the call.
        emit finished(false);
        return false;
    }
    thread_ = std::move(thread);
    // The loader's lines come from the worker thread. Queued delivery runs the slots in this
    // object's thread, where widgets may be touched.
    connect(thread_.get(), &ucmd::BoardLoaderThread::lineAdded, this, &BoardUpgrade::addLine,
            Qt::QueuedConnection);
    connect(thread_.get(), &ucmd::BoardLoaderThread::lineSet, this, &BoardUpgrade::setLine,
            Qt::QueuedConnection);
    // Captured by value, so that a queued call still names its own run after generation_ has moved
    // on.
    const quint64 generation = generation_;
    connect(
        thread_.get(), &QThread::finished, this, [this, generation] { runEnded(generation); },
        Qt::QueuedConnection);

    running_ = true;
    // setLine() addresses lines by their index in the list, so each run has to begin with an empty
    // one.
    window_.lines()->clear();
    window_.setWindowTitle(uiLabel(labels_, kUpgrading, QStringLiteral("Upgrading firmware...")));
    window_.show();
    window_.activateWindow();
    mainWindow_.setEnabled(false);
    thread_->start(QThread::NormalPriority);
    return true;
}

void BoardUpgrade::addLine(quint64 generation, const QString& text)
{
    if (generation == generation_)
        window_.lines()->addItem(text);
}

void BoardUpgrade::setLine(quint64 generation, int index, const QString& text)
{
    if (generation != generation_)
        return;
    QListWidget* list = window_.lines();
    // item() returns null for an index outside the list, and such an update is dropped.
    if (QListWidgetItem* item = list->item(index))
        item->setText(text);
}

void BoardUpgrade::runEnded(quint64 generation)
{
    if (generation != generation_ || !thread_)
        return;
    // QThread emits finished just before the thread has fully ended. After wait() the result and
    // the loader are no longer shared with it.
    thread_->wait();
    lastResult_ = thread_->result();
    ucmd::BoardLoader& loader = thread_->loader();
    // The loader is reached through the thread, so its log, socket and image are released before
    // thread_ is reset.
    loader.ldrCloseLog();
    loader.ldrCloseSocket();
    loader.ldrFreeImage();
    thread_.reset();
    if (!lastResult_.ok()) {
        giveBackMainWindow();
        showFailure(lastResult_);
        // Cleared only after the message has returned, but before finished(), so a listener may
        // start the next run.
        running_ = false;
        emit finished(false);
        return;
    }
    // The board restarts; the window keeps showing the run meanwhile.
    QTimer::singleShot(restartWaitMs, this, &BoardUpgrade::succeeded);
}

void BoardUpgrade::succeeded()
{
    giveBackMainWindow();
    msgBox(labels_[kUpgraded], labelOrDefault(labels_[kCaptionInformation], "Information"),
           mb::Ok | mb::IconInformation);
    // Cleared before reconnect() and finished(), so that start() is accepted again from either.
    running_ = false;
    if (reconnect)
        reconnect();
    emit finished(true);
}

void BoardUpgrade::giveBackMainWindow()
{
    // Enabled before it is activated, since a disabled window takes no input.
    mainWindow_.setEnabled(true);
    mainWindow_.activateWindow();
    window_.close();
    // The caption the modem dial expects of this window.
    window_.setWindowTitle(window_.dialingCaption());
}

void BoardUpgrade::showFailure(const ucmd::LoaderResult& result)
{
    msgBox(boardUpgradeFailureText(labels_, result), labelOrDefault(labels_[kCaptionError], "Error"),
           mb::Ok | mb::IconError);
}

} // namespace rz
