/*
 * Stands in for the application around a configuration page, so a test can script what happens and
 * inspect it afterwards. Link traffic goes to the emulator in the gateway member, while dialogs
 * and message boxes take their answers from queues the test fills beforehand. Counters and lists
 * record the calls and keep growing for the life of the host, so expected totals count from its
 * construction. The restart helpers at the end work on the same link that the page itself uses.
 */
#include "pages_fixture.h"

#include "link/okanswer.h"
#include "pages/interface/configpage.h"
#include "params/paramfile.h"
#include "platform/waits.h"

#include <QCoreApplication>
#include <QFile>

QByteArray L(int number)
{
    return "L" + QByteArray::number(number);
}

namespace
{

rz::Labels messageLabels()
{
    // The size must stay above the highest number listed, 1160 at present, because the indexing
    // below is unchecked.
    std::vector<QByteArray> texts(1200);
    for (int n :
         {45,  47,  54,  56,  60,  61,  63,  64,  65,  66,   73,   74,   75,   76,   77,   204,  218, 219,
          403, 455, 480, 772, 775, 776, 783, 791, 866, 1060, 1070, 1071, 1072, 1073, 1074, 1090, 1160})
        texts[size_t(n)] = L(n);
    return rz::Labels(std::move(texts));
}

} // namespace

TestPageHost::TestPageHost() : labelTable(messageLabels())
{
    gateway.emulator.setRestartDelay(300);
}

TestPageHost::~TestPageHost() = default;

bool TestPageHost::connectTelnet()
{
    return gateway.connectTelnet();
}
bool TestPageHost::connectSerial()
{
    return gateway.connectSerial();
}

void TestPageHost::dropLinkOnProgress(const QByteArray& line)
{
    // The line is captured by copy because the hook outlives this call. Setting it replaces any
    // earlier onProgress hook.
    onProgress = [this, line](const QByteArray& shown) {
        if (shown == line && gateway.telnet)
            gateway.telnet->disconnectFromHost();
    };
}

QByteArray TestPageHost::reg(const QByteArray& name) const
{
    // The marker tells an absent register from one that holds an empty value.
    return gateway.emulator.registerValue(name).value_or("<missing>");
}

void TestPageHost::setRegisters(const QList<QPair<QByteArray, QByteArray>>& registers)
{
    // Entries apply in list order, so the last one wins when a name occurs twice.
    for (const auto& [name, value] : registers) {
        if (value == "<none>")
            gateway.emulator.removeRegister(name);
        else
            gateway.emulator.setRegister(name, value);
    }
}

QList<QByteArray> TestPageHost::sentWith(const QByteArray& prefix) const
{
    QList<QByteArray> lines;
    for (const QByteArray& line : gateway.emulator.receivedCommands())
        if (line.startsWith(prefix))
            lines.append(line);
    return lines;
}

int TestPageHost::execDialog(QDialog& dialog)
{
    // Counted even when no answer is queued, so a test can notice a dialog it did not expect.
    ++dialogsShown;
    if (dialogAnswers.empty())
        return QDialog::Rejected;
    // The answer is copied and popped before it runs: popping ends the life of the front element,
    // and an answer that opens another dialog then takes the next one in the queue.
    const auto answer = dialogAnswers.front();
    dialogAnswers.pop_front();
    return answer(dialog);
}

bool TestPageHost::connectLink(int)
{
    ++connectCalls;
    // Opens nothing itself: a test must have connected the link beforehand, and can still force a
    // failure through connectSucceeds.
    return connectSucceeds && gateway.link.record().connected;
}

int TestPageHost::msgBox(const QByteArray& text, const QByteArray& caption, int flags)
{
    messages.append({text, caption, flags});
    if (nextButtons.empty())
        return 1;
    const int button = nextButtons.front();
    nextButtons.pop_front();
    return button;
}

void TestPageHost::showBusy(int kind)
{
    busyKinds.append(kind);
    busyShown = true;
    window.setEnabled(false);
    // Keeps its value after hideBusy, so a test can check it once the run is over.
    windowDisabledWhileBusy = !window.isEnabled();
}

void TestPageHost::hideBusy()
{
    busyShown = false;
    window.setEnabled(true);
}

QString TestPageHost::parameterFile() const
{
    return path("gate.ini");
}
QString TestPageHost::defaultsFile() const
{
    return path("defaults.ini");
}

bool TestPageHost::saveToFile(int mask)
{
    rz::ParamFile file(identity, nullptr);
    return file.saveToFile(state.parametres, parameterFile(), mask);
}

void TestPageHost::loadFromFile(const QString& file, int mask)
{
    rz::ParamFile(identity, nullptr).loadFromFile(state.parametres, file, mask);
}

// The gateway's login after its restart on the serial line: poke it until
// the prompt shows, then the account of the test gateway.
bool TestPageHost::loginAgain(const QByteArray& answerSoFar)
{
    rz::Link& link = gateway.link;
    QByteArray seen = answerSoFar;
    const qint64 start = rz::secondsClock();
    // The prompt may already be in answerSoFar, in which case nothing is read. Otherwise the
    // pieces are gathered in seen, since the prompt can arrive split over two reads, and a
    // carriage return goes out only after an empty read.
    while (!seen.contains("login:") && rz::secondsClock() - start < 10) {
        const QByteArray got = link.commRead(1024);
        seen += got;
        if (got.isEmpty())
            link.commWrite("\r");
    }
    if (!seen.contains("login:"))
        return false;
    link.commWrite("admin\r");
    rz::waitFor([&] { return link.commRead(1024).contains("Password:"); }, 3000);
    link.commWrite("test-only\r", true);
    return rz::isOkAnswer(link.readAnswer(1024));
}

// Closes the Telnet link and opens it again once the gateway listens; the
// gateway then reports the end of its initialisation.
void TestPageHost::reconnectAfterRestart()
{
    ++reconnects;
    gateway.link.setConnected(false);
    const qint64 start = rz::secondsClock();
    while (!gateway.connectTelnet() && rz::secondsClock() - start < 10)
        rz::sleepProcessing(100);
    gateway.emulator.push("\r\nInit: OK\r\n");
}

void expectRefusedByBothSaves(TestPageHost& host, const PageLookup& page, const RefusedValue& c,
                              const char* saveButton, const char* saveFileButton)
{
    page.edit(c.field)->setText(c.text);
    // Drops what earlier steps sent, such as a login, so the emptiness check below covers the two
    // presses alone.
    host.gateway.emulator.clearReceived();

    page.press(saveButton);
    page.press(saveFileButton);

    EXPECT_TRUE(rz::isPaintedRed(page.edit(c.field)));
    // Counts messages since the host was made, so the host must not have shown one before. A
    // failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(host.messages.size(), 2);
    for (const auto& m : host.messages) {
        EXPECT_EQ(m.text, L(204) + c.problem);
        EXPECT_EQ(m.caption, L(47));
    }
    EXPECT_EQ(host.connectCalls, 0);
    EXPECT_TRUE(host.gateway.emulator.receivedCommands().isEmpty());
    EXPECT_FALSE(QFile::exists(host.parameterFile()));
}
