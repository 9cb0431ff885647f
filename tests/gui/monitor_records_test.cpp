// The LOG, call data, statistics and dynamic CLIP pages and the live-state
// pages in the whole program, against the emulated gateway.

#include "edit_roads.h"
#include "emulator/commandtable.h"
#include "emulator/emulatorstate.h"
#include "monitor/actualcallspage.h"
#include "monitor/listingmemo.h"
#include "platform/textcodec.h"
#include "platform/waits.h"
#include "program_fixture.h"
#include "widgets/spinedit.h"
#include "windows/busybox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

using namespace rz;

namespace
{

// Gives each test a program already connected over Telnet, and short ways to its two sides: the
// memos, labels and messages the operator sees, and the emulator's stores and received commands. A
// test fills the stores, presses a button and then compares both sides. Presses run a whole load
// before they return, so anything that must happen during a load has to be hooked up beforehand,
// by a signal or a timer.
class RecordPagesInProgram : public ProgramTest
{
  protected:
    // The base fixture comes first, since it brings up the program and the emulator used here. A
    // failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs on a dead link.
    void SetUp() override
    {
        ProgramTest::SetUp();
        connectOverTelnet();
        ASSERT_TRUE(program->link.record().connected);
    }
    // click() calls the handler directly and does nothing on a disabled button. A press that seems
    // to have no effect may therefore mean the button was still locked.
    void press(const char* name) { child<QPushButton>(name)->click(); }
    ListingMemo* memo(const char* name) { return child<ListingMemo>(name); }
    // Decodes the label's bytes as Latin-1 whatever the language is. Where a test switches the
    // language, it compares through toUi instead, which goes by a code page.
    QString label(int n) { return QString::fromLatin1(program->shell.state().labels[n]); }
    // The latest message of the whole test, which an earlier press may have left. Where the same
    // text could be left over, or none is expected, the tests compare the number of prompts as
    // well.
    QString lastMessage() { return prompts->lastText(); }
    emu::RecordStore& records() { return emulator.state().records(); }
    emu::LiveStateStore& live() { return emulator.state().liveState(); }
    // Takes a mark from sentCount() made before the action. The received list keeps growing
    // through a test, so without the mark earlier commands would be counted too.
    QList<QByteArray> sentSince(qsizetype from) { return emulator.receivedCommands().mid(from); }
    qsizetype sentCount() { return emulator.receivedCommands().size(); }
    // Presses the busy box's Cancel as soon as the memo shows `text`.
    QMetaObject::Connection cancelWhenShown(ListingMemo* target, const QString& text)
    {
        // The slot runs inside the memo's own change, so Cancel is clicked before the load can
        // take its next step. It fires on each change while the text is there: the caller must
        // disconnect it before a later load, which would show the same text and be cancelled as
        // well.
        return QObject::connect(target, &QPlainTextEdit::textChanged, target, [this, target, text] {
            if (target->toPlainText().contains(text))
                program->shell.windows().busyBox->cancelButton()->click();
        });
    }
    void setReply(const QByteArray& command, const emu::Reply& reply)
    {
        // Matches the exact command only: an answer set for "AT&T5" leaves "AT&T5F" alone. It
        // stays in force for the rest of the test.
        emulator.state().commands().add(emu::CommandPattern::exact(command),
                                        [reply](emu::Session&, const QByteArray&) { return reply; });
    }
    QByteArray readFile(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so a missing export fails the checks on its
        // content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(RecordPagesInProgram, LogLoadedOverPagesThenExportedTwiceToOneFile)
{
    QList<QByteArray> lines;
    for (int i = 1; i <= 5; ++i)
        lines.append("01.02.26 10:00:0" + QByteArray::number(i) + " event <b>" + QByteArray::number(i) +
                     "</b>");
    records().setLogLines(lines);
    // Five lines at two a page make three pages, the last one half full, so the load has to ask
    // for more twice and still end properly.
    records().setLinesPerPage(2);
    program->mainWindow().jumpToTopic(22);
    press("sbLogLoad");
    EXPECT_EQ(lastMessage(), label(61));
    const QList<QByteArray> shown = memo("mLog")->lines();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.first().startsWith("   date"));
    // The lines carry <b> tags on purpose: finding them in the plain text shows that the memo
    // displays markup as it came instead of interpreting it.
    for (const QByteArray& line : lines)
        EXPECT_TRUE(memo("mLog")->toPlainText().contains(QString::fromLatin1(line))) << line.constData();
    EXPECT_TRUE(program->mainWindow().isEnabled());

    const QString file = dir.filePath("log export.txt");
    child<QLineEdit>("edLogFile")->setText(file);
    press("sbLogSave");
    EXPECT_EQ(lastMessage(), label(75));
    // Saving again to the same name adds a second block to the file and does not replace the
    // first; the header is therefore counted twice below.
    press("sbLogSave");
    const QByteArray written = readFile(file);
    EXPECT_TRUE(written.startsWith("\r\n[unnamed : "));
    EXPECT_EQ(written.count("\r\n[unnamed : "), 2);
    // The first header starts at offset 0, so a search from offset 2 passes over it and finds the
    // second. What lies before that is the whole first block.
    const qsizetype second = written.indexOf("\r\n[unnamed : ", 2);
    const QByteArray block = written.left(second);
    EXPECT_TRUE(block.contains("]\r\n\r\n   date"));
    EXPECT_TRUE(block.endsWith(lines.last() + "\r\n"));
    // Compares the number of line ends, not the bytes, because the rest of the header after its
    // colon is not fixed by this test.
    EXPECT_EQ(written.mid(second).count("\r\n"), block.count("\r\n"));
}

TEST_F(RecordPagesInProgram, LogLoadCancelledAfterAPageKeepsWhatWasShownAndSaysNothing)
{
    QList<QByteArray> lines;
    for (int i = 1; i <= 6; ++i)
        lines.append("03.04.26 11:00:0" + QByteArray::number(i) + " cancel test " + QByteArray::number(i));
    records().setLogLines(lines);
    // Six lines at two a page make three pages. The cancel comes on the first line, so the last
    // line is two pages away and must not appear.
    records().setLinesPerPage(2);
    program->mainWindow().jumpToTopic(22);
    const QMetaObject::Connection cancelling = cancelWhenShown(memo("mLog"), QString::fromLatin1(lines[0]));
    // A cancelled load has to stay silent, which only the number of prompts can show.
    const qsizetype messages = prompts->prompts().size();
    press("sbLogLoad");
    // Must go before the second load: that one shows the same first line again and would be
    // cancelled too.
    QObject::disconnect(cancelling);
    EXPECT_EQ(prompts->prompts().size(), messages);
    EXPECT_TRUE(memo("mLog")->toPlainText().contains(QString::fromLatin1(lines[0])));
    EXPECT_FALSE(memo("mLog")->toPlainText().contains(QString::fromLatin1(lines.last())));
    EXPECT_TRUE(program->mainWindow().isEnabled());

    // The link is free again: a whole load follows.
    press("sbLogLoad");
    EXPECT_EQ(lastMessage(), label(61));
    EXPECT_TRUE(memo("mLog")->toPlainText().contains(QString::fromLatin1(lines.last())));
}

TEST_F(RecordPagesInProgram, CallRecordsLoadAndDeleteRemovesOnlyAcknowledgedRecords)
{
    const QList<QByteArray> calls{"01.02.26 10:00:01 out 17 0:42", "02.02.26 11:00:02 in 16 1:05",
                                  "03.02.26 12:00:03 in 18 0:07"};
    records().setCallRecords(calls);
    program->mainWindow().jumpToTopic(23);

    // Cancel once the first record shows: nothing was acknowledged yet.
    const QMetaObject::Connection cancelling = cancelWhenShown(memo("mCall"), QString::fromLatin1(calls[0]));
    // A "#" is what acknowledges a record and lets the gateway delete it. With the cancel coming
    // while the first record is only shown, none may have been sent, and all three records must
    // still be there.
    const qsizetype before = sentCount();
    const qsizetype messagesBefore = prompts->prompts().size();
    press("sbCallLoadDelete");
    EXPECT_EQ(prompts->prompts().size(), messagesBefore);
    EXPECT_EQ(records().callRecords(), calls);
    EXPECT_FALSE(sentSince(before).contains("#"));
    EXPECT_TRUE(program->mainWindow().isEnabled());
    // Without this the second press would be cancelled at its first record as well.
    QObject::disconnect(cancelling);

    press("sbCallLoadDelete");
    EXPECT_EQ(lastMessage(), label(61));
    EXPECT_TRUE(records().callRecords().isEmpty());
    const QList<QByteArray> shown = memo("mCall")->lines();
    // Two header lines and the three records. The size is asserted first because the lines below
    // index into the list.
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown[0], "   date     time     type  cause   from/to groups  conn. durat.  aoc-info  gid");
    EXPECT_EQ(shown[1], QByteArray(78, '-'));
    EXPECT_EQ(shown.mid(2), calls);
}

TEST_F(RecordPagesInProgram, CallRecordsLoadLeavesTheRecordsAndASilentGatewayIsReported)
{
    records().setCallRecords({"01.02.26" + QByteArray(12, ' ') + "out 17 0:42 00000001", "02.02.26 in 16"});
    program->mainWindow().jumpToTopic(23);
    press("sbCallLoad");
    EXPECT_EQ(lastMessage(), label(61));
    EXPECT_EQ(records().callRecords().size(), 2);
    // The record was stored with twelve blanks after the date and is shown with two: the plain
    // load narrows the run, so the stored and the shown text must not be compared directly.
    EXPECT_TRUE(memo("mCall")->toPlainText().contains("01.02.26  out 17 0:42 00000001"));

    // No answer at all, not even an OK. The load must end by itself, say label 62 and leave
    // nothing of the load before in the memo.
    setReply("AT&C", emu::Reply::none());
    press("sbCallLoad");
    EXPECT_EQ(lastMessage(), label(62));
    EXPECT_TRUE(memo("mCall")->lines().isEmpty());
    EXPECT_TRUE(program->mainWindow().isEnabled());
}

TEST_F(RecordPagesInProgram, StatisticsCancelAndResetsOnlyAfterAWholeDownload)
{
    program->mainWindow().jumpToTopic(24);
    live().setStatistics("T", "group  calls\r\n1  17\r\n");
    // Cancel in block 2: the memo keeps block 1 and block 2's header.
    const QMetaObject::Connection cancelling =
        cancelWhenShown(memo("mStatistic"), QStringLiteral("Statistic of all calls"));
    qsizetype before = sentCount();
    const qsizetype messages = prompts->prompts().size();
    press("sbStatLoadDelete");
    EXPECT_EQ(prompts->prompts().size(), messages);
    // Nothing may follow the header: block 2's answer still arrives, but it is read off by the
    // link and must not reach the memo.
    EXPECT_TRUE(memo("mStatistic")->toPlainText().endsWith("Statistic of all calls (PRI1, PRI2, VOIP)]"));
    EXPECT_TRUE(memo("mStatistic")->toPlainText().contains("group  calls\n1  17"));
    EXPECT_TRUE(live().resets().isEmpty());
    QObject::disconnect(cancelling);
    // The window is free at once; the link reads off block 2's answer.
    ASSERT_TRUE(rz::waitFor([&] { return !program->link.readingOff(); }, 10000));

    // A download of only some blocks resets nothing, and says why.
    child<QCheckBox>("cbStatMain")->setChecked(false);
    // With the main and tariff boxes unticked only the global blocks remain, which are the five
    // AT&T commands counted below.
    child<QCheckBox>("cbStatTarifs")->setChecked(false);
    before = sentCount();
    press("sbStatLoadDelete");
    EXPECT_EQ(lastMessage(), label(1175));
    EXPECT_TRUE(live().resets().isEmpty());
    const QList<QByteArray> sent = sentSince(before);
    EXPECT_EQ(std::count_if(sent.cbegin(), sent.cend(),
                            [](const QByteArray& line) { return line.startsWith("AT&T"); }),
              5);

    press("sbStatLoad");
    EXPECT_EQ(lastMessage(), label(61));

    child<QCheckBox>("cbStatMain")->setChecked(true);
    child<QCheckBox>("cbStatTarifs")->setChecked(true);
    press("sbStatLoadDelete");
    EXPECT_EQ(lastMessage(), label(860));
    // The gateway's own record of the resets is checked, not just the message. Label 860 stands in
    // place of 61 when the download was whole and the counters were reset.
    EXPECT_EQ(live().resets().size(), 5);
    EXPECT_TRUE(memo("mStatistic")->toPlainText().contains("[Statistics of free minutes on module #31]"));
}

TEST_F(RecordPagesInProgram, StatisticsResetNothingWhenABlockWasNotReadToItsEnd)
{
    program->mainWindow().jumpToTopic(24);
    // Module 5's free minutes end without their closing OK line.
    setReply("AT&T5F", emu::Reply::raw("sim  BOOKED  3\r\n"));
    const qsizetype before = sentCount();
    press("sbStatLoadDelete");
    EXPECT_EQ(lastMessage(), label(62));
    EXPECT_TRUE(live().resets().isEmpty());
    const QList<QByteArray> sent = sentSince(before);
    // The resets go out in lower case as "at%t", unlike the downloads' "AT&T", so the prefix tells
    // the two apart.
    EXPECT_FALSE(std::any_of(sent.cbegin(), sent.cend(),
                             [](const QByteArray& line) { return line.startsWith("at%t"); }));
    // Every block was still asked for.
    EXPECT_TRUE(sent.contains("AT&T31F"));
    EXPECT_TRUE(program->mainWindow().isEnabled());
}

TEST_F(RecordPagesInProgram, StatisticsLoadAndDeleteWithABoxUntickedSaysWhyNothingWasReset)
{
    program->mainWindow().jumpToTopic(24);
    live().setStatistics("T", "group  calls\r\n1  17\r\n");
    // The row with a cut block has to stay last: the reply it sets is not taken back and would cut
    // the same block in any row after it.
    const struct {
        const char* name;
        const char* unticked;
        const char* unasked; // a command of the unticked blocks
        const char* asked;   // one of a ticked block
        // A block of the ticked ones comes without its closing OK line.
        const char* cut;
        int says;
    } cases[] = {
        {"global unticked", "cbStatGlobal", "AT&TPR", "AT&T7F", nullptr, 1175},
        {"main unticked", "cbStatMain", "AT&T7", "AT&TOUT", nullptr, 1175},
        {"tarifs unticked", "cbStatTarifs", "AT&T7F", "AT&T31", nullptr, 1175},
        // A download that was not whole says so, whatever was ticked.
        {"tarifs unticked, a block cut", "cbStatTarifs", "AT&T7F", "AT&T31", "AT&T5", 62},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets all three boxes in each row, ticking those whose name differs from the row's, so no
        // row inherits the state of the one before.
        for (const char* box : {"cbStatGlobal", "cbStatMain", "cbStatTarifs"})
            child<QCheckBox>(box)->setChecked(qstrcmp(box, c.unticked) != 0);
        if (c.cut)
            setReply(c.cut, emu::Reply::raw("sim  BOOKED  3\r\n"));
        const qsizetype before = sentCount();
        const qsizetype messages = prompts->prompts().size();
        press("sbStatLoadDelete");
        // Exactly one message: in the last row both reasons apply, an unticked box and a cut
        // block, and only label 62 may be said.
        ASSERT_EQ(prompts->prompts().size(), messages + 1);
        EXPECT_EQ(lastMessage(), label(c.says));
        // The caption goes with the message: label 47 for the download that was not whole, label
        // 45 for the one that reset nothing because of a box.
        EXPECT_EQ(prompts->prompts().last().caption, label(c.says == 62 ? 47 : 45));
        EXPECT_TRUE(live().resets().isEmpty());
        const QList<QByteArray> sent = sentSince(before);
        EXPECT_FALSE(std::any_of(sent.cbegin(), sent.cend(),
                                 [](const QByteArray& line) { return line.startsWith("at%t"); }));
        // The list is searched for whole commands, so "AT&T7" as the unasked one is not mistaken
        // for "AT&T7F", which the ticked tariff box still sends.
        EXPECT_FALSE(sent.contains(c.unasked));
        EXPECT_TRUE(sent.contains(c.asked));
        EXPECT_TRUE(program->mainWindow().isEnabled());
        // The link may still be reading off an answer after the window is free; the next row must
        // not start inside that.
        ASSERT_TRUE(rz::waitFor([&] { return !program->link.readingOff(); }, 10000));
    }
}

TEST_F(RecordPagesInProgram, StatisticsLoadedWholeStayWholeWhenALaterLoadFindsNoLink)
{
    program->mainWindow().jumpToTopic(24);
    live().setStatistics("T", "group  calls\r\n1  17\r\n");
    press("sbStatLoad");
    ASSERT_EQ(lastMessage(), label(61));
    const QList<QByteArray> loaded = memo("mStatistic")->lines();
    // Built from the label's raw bytes, since the export is compared as bytes. It is the closing
    // line of an export whose memo is not whole.
    const QByteArray notWhole = "[" + program->shell.state().labels[1172] + "]\r\n";
    // Each call takes a new file name: exports are appended, so a reused file would still hold the
    // block from the earlier save.
    const auto exported = [&](const char* name) {
        const QString file = programFolder + QString::fromLatin1(name);
        child<QLineEdit>("edStatFile")->setText(file);
        press("sbStatSave");
        return readFile(file);
    };
    ASSERT_FALSE(exported("whole.txt").endsWith(notWhole));

    // No link can be had now: the Load asks for none and loads nothing.
    program->mainWindow().toolButton("tbDisconnect")->click();
    // The type is changed only after the disconnect, so the Load finds neither an open link nor
    // one it could open.
    changeLinkSettings(program->link, [](CommSettings& s) { s.linkType = LinkNone; });
    press("sbStatLoad");
    EXPECT_EQ(lastMessage(), label(62));
    // The load gave up before it touched the memo, so the text and its mark of being whole must
    // both survive, although label 62 was shown.
    EXPECT_EQ(memo("mStatistic")->lines(), loaded);
    const QByteArray again = exported("again.txt");
    // A failed save would read as empty and pass the next check by accident, so the content is
    // looked for first.
    EXPECT_TRUE(again.contains("group  calls")) << again.constData();
    EXPECT_FALSE(again.endsWith(notWhole)) << again.right(120).constData();
}

TEST_F(RecordPagesInProgram, DynamicClipTableLoadedAndEmptiedWhenThePageIsShownAgain)
{
    live().setDynamicClipLines(
        {"1  420111222  3  10:00", "2  420333444  5  10:05", "3  420555666  7  10:09"});
    // Three lines at two a page: the third number is on the second page and appears only if the
    // load asks for it.
    live().setDynamicClipLinesPerPage(2);
    program->mainWindow().jumpToTopic(704);
    press("sbDynamicClipLoad");
    const QString shown = memo("mDynamicClip")->toPlainText();
    EXPECT_TRUE(shown.startsWith("idx  clip"));
    EXPECT_TRUE(shown.contains("420555666"));
    program->mainWindow().jumpToTopic(22);
    program->mainWindow().jumpToTopic(704);
    EXPECT_TRUE(memo("mDynamicClip")->toPlainText().isEmpty());
}

// The operator leaves the dynamic CLIP page while its load runs and comes
// back before it ends: the load goes on behind the other page, and showing
// the page empties the memo as always. What the memo then holds is the
// listing's tail: its export says the table is not complete.
TEST_F(RecordPagesInProgram, ADynamicClipTableEmptiedWhileItLoadsIsExportedAsNotComplete)
{
    QList<QByteArray> lines;
    for (int i = 1; i <= 240; ++i)
        lines.append("" + QByteArray::number(i) + "  420" + QByteArray::number(100000 + i) + "  3  10:00");
    live().setDynamicClipLines(lines);
    // 240 lines at 80 a page make three pages, with numbers running from 420100001 to 420100240.
    // Those two mark the first page and the end of the listing.
    live().setDynamicClipLinesPerPage(80);
    // Slows the gateway's text, so that the listing is still running when the watch has seen the
    // first page and changed the topic.
    emulator.setTelnetPacing(3000);
    program->mainWindow().jumpToTopic(704);
    ListingMemo* clip = memo("mDynamicClip");
    bool away = false;
    bool back = false;
    bool loading = false;
    QTimer watch;
    // The press below returns only when the load has ended, so the operator's moves have to come
    // from a timer that fires while the load waits.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Acts once only, and not before the first record is shown. The return empties the memo,
        // and a second round would throw away the tail checked below.
        if (back || !clip->toPlainText().contains("420100001"))
            return;
        // The first page is shown; the operator looks elsewhere and returns.
        away = true;
        program->mainWindow().jumpToTopic(22);
        program->mainWindow().jumpToTopic(704);
        back = true;
        loading = !clip->toPlainText().contains("420100240");
    });
    watch.start(5);
    press("sbDynamicClipLoad");
    watch.stop();
    ASSERT_TRUE(away && back);
    ASSERT_TRUE(loading) << "the load had ended before the operator came back";
    // The first record was shown and wiped by the return, the last one came after it. A memo that
    // holds the end of a listing but not its start must not count as whole.
    EXPECT_FALSE(clip->toPlainText().contains("420100001"));
    EXPECT_TRUE(clip->toPlainText().contains("420100240"));
    EXPECT_FALSE(clip->whole());

    const QString file = programFolder + "clip.txt";
    child<QLineEdit>("edDynamicClipFile")->setText(file);
    press("sbDynamicClipSaveFile");
    const QByteArray written = readFile(file);
    EXPECT_TRUE(written.contains("240  420100240  3  10:00\r\n")) << written.right(200).constData();
    EXPECT_TRUE(written.endsWith("[" + program->shell.state().labels[1172] + "]\r\n"))
        << written.right(200).constData();
}

// The dynamic CLIP table's memo can be edited, and its Save to file writes
// the bytes it loaded (0xF8 and 0xEC are "ř" and "ě" in Czech, "ø" and "ì"
// in English) whichever language is chosen by then. A letter typed into it
// that its code page lacks is refused with label 1160; one it has goes in
// as that code page's byte.
TEST_F(RecordPagesInProgram, DynamicClipTableExportsTheBytesItLoaded)
{
    // A hex escape in C++ swallows each hex digit after it. Here "r" and "j" end the escapes; a
    // letter from a to f in their place would need the string split.
    const QByteArray line = "1  420111222  3  Hov\xf8r pozd\xecji";
    struct Case {
        const char* what;
        int loadedIn;
        int savedIn;
        QString lacking;
        QString typed; // 0xF8 in the loading language
    };
    const Case cases[] = {
        {"EnglishToCzech", 1, 0, QString::fromUtf8("ř"), QString::fromUtf8("ø")},
        {"CzechToEnglish", 0, 1, QString::fromUtf8("ø"), QString::fromUtf8("ř")},
    };
    const QString file = programFolder + "clip.txt";
    live().setDynamicClipLines({line});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        program->mainWindow().switchLanguage(c.loadedIn);
        // Leaving the page and returning empties the memo, so each round loads into an empty one
        // and takes the code page of the language just chosen.
        program->mainWindow().jumpToTopic(22);
        program->mainWindow().jumpToTopic(704);
        press("sbDynamicClipLoad");
        ListingMemo* clip = memo("mDynamicClip");
        ASSERT_TRUE(clip->toPlainText().contains(toUi(line)));
        ASSERT_FALSE(clip->isReadOnly());

        const qsizetype promptsBefore = prompts->prompts().size();
        // The caret at the end of the record's line.
        QTextCursor atLine = clip->document()->find(toUi(line));
        ASSERT_FALSE(atLine.isNull());
        // find() returns the match selected, and typing would replace it. Dropping the selection
        // leaves the caret at its end, so the typed letter follows the record.
        atLine.clearSelection();
        clip->setTextCursor(atLine);
        const QString before = clip->toPlainText();
        typeText(clip, c.lacking);
        // The refusal must show twice: the text stays as it was and exactly one message comes up.
        EXPECT_EQ(clip->toPlainText(), before);
        ASSERT_EQ(prompts->prompts().size(), promptsBefore + 1);
        EXPECT_EQ(lastMessage(), toUi(program->label(1160)));
        typeText(clip, c.typed);
        EXPECT_TRUE(clip->toPlainText().contains(toUi(line) + c.typed));

        // The switch comes between loading and saving on purpose. An export that went by the
        // language of the moment would have no byte for the letters the other one lacks.
        program->mainWindow().switchLanguage(c.savedIn);
        // The export appends to an existing file, so the first round's bytes would satisfy the
        // second round's check.
        QFile::remove(file);
        child<QLineEdit>("edDynamicClipFile")->setText(file);
        press("sbDynamicClipSaveFile");
        const QByteArray written = readFile(file);
        // The typed letter is expected as 0xF8 right after the record in both rounds: ø typed in
        // English and ř typed in Czech share that byte.
        EXPECT_TRUE(written.contains(line + "\xf8")) << written.toHex(' ').constData();
        EXPECT_FALSE(written.contains('\x1a')) << written.toHex(' ').constData();
    }
}

// Text typed into the empty memo keeps the code page it was typed in: a
// switch afterwards exports the bytes typed, and the memo refuses what that
// code page lacks. Emptied again, the memo takes the language of the moment.
TEST_F(RecordPagesInProgram, TextTypedIntoTheEmptyDynamicClipMemoKeepsItsCodePage)
{
    struct Case {
        const char* what;
        int typedIn;
        int savedIn;
        QString typed; // "Jiří" or "Jiøí"
        QByteArray bytes;
        QString lacking; // what the typing language lacks, the other has
    };
    // Both rows end in the same bytes. The letter í is 0xED in either code page, while 0xF8 is ř
    // in the Czech one and ø in the English one.
    const Case cases[] = {
        {"CzechToEnglish", 0, 1, QString::fromUtf8("Jiří"), "Ji\xf8\xed", QString::fromUtf8("ø")},
        {"EnglishToCzech", 1, 0, QString::fromUtf8("Jiøí"), "Ji\xf8\xed", QString::fromUtf8("ř")},
    };
    const QString file = programFolder + "typed.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The language is chosen before the page is shown anew, so the emptied memo starts out
        // with it.
        program->mainWindow().switchLanguage(c.typedIn);
        program->mainWindow().jumpToTopic(22);
        program->mainWindow().jumpToTopic(704);
        ListingMemo* clip = memo("mDynamicClip");
        ASSERT_TRUE(clip->toPlainText().isEmpty());
        typeText(clip, c.typed);
        ASSERT_EQ(clip->toPlainText(), c.typed);

        program->mainWindow().switchLanguage(c.savedIn);
        const qsizetype promptsBefore = prompts->prompts().size();
        // This letter exists in the language now chosen. In the first row ø is typed with English
        // on, yet refused, because the memo still holds Czech text.
        typeText(clip, c.lacking);
        EXPECT_EQ(clip->toPlainText(), c.typed) << "the memo's code page lacks it";
        ASSERT_EQ(prompts->prompts().size(), promptsBefore + 1);
        EXPECT_EQ(lastMessage(), toUi(program->label(1160)));

        QFile::remove(file);
        child<QLineEdit>("edDynamicClipFile")->setText(file);
        press("sbDynamicClipSaveFile");
        const QByteArray written = readFile(file);
        // The typed bytes are the whole content: they follow directly on the header and its blank
        // line, and end with a line break the memo did not have.
        EXPECT_TRUE(written.endsWith("]\r\n\r\n" + c.bytes + "\r\n")) << written.toHex(' ').constData();
        EXPECT_FALSE(written.contains('\x1a')) << written.toHex(' ').constData();
    }

    // Emptied by the page shown anew, the memo takes the letters of the
    // language of the moment, Czech, no more English's.
    program->mainWindow().jumpToTopic(22);
    program->mainWindow().jumpToTopic(704);
    // The last row left the program in Czech and the memo in English. If emptying did not renew
    // the code page, this ř would be refused.
    typeText(memo("mDynamicClip"), QString::fromUtf8("ř"));
    ASSERT_EQ(memo("mDynamicClip")->toPlainText(), QString::fromUtf8("ř"));
    QFile::remove(file);
    // The file name field still holds the path set in the loop, so only the file itself had to be
    // removed.
    press("sbDynamicClipSaveFile");
    EXPECT_TRUE(readFile(file).endsWith("]\r\n\r\n\xf8\r\n")) << readFile(file).toHex(' ').constData();
}

TEST_F(RecordPagesInProgram, ActualCallsPollTheChosenArrangementUntilThePageIsLeft)
{
    // The letter picks the arrangement: 'P' is what AT&XP answers and 'C' what AT&XC does. Two
    // different texts show which one the memo holds.
    live().setActualCalls('P', "x cha-layer3  B1  <i>busy</i>\r\n");
    live().setActualCalls('C', "status  connecting 2\r\n");
    const qsizetype before = sentCount();
    program->mainWindow().jumpToTopic(27);
    auto* page = child<ActualCallsPage>("pActual");
    EXPECT_TRUE(sentSince(before).contains("AT&XP"));
    // The leading "x " of the answer is not shown, and the <i> tags stay as text. The answer is
    // there as soon as the topic is opened, without waiting for a tick.
    EXPECT_EQ(memo("mmActual")->toPlainText(), "cha-layer3  B1  <i>busy</i>");
    EXPECT_TRUE(page->tActual()->isActive());
    // The poll would meet a whole load or save: the two toolbar buttons go,
    // the menu items stay, and the next topic gives the buttons back.
    auto& main = program->mainWindow();
    EXPECT_FALSE(main.toolButton("tbLoadGate")->isEnabled());
    EXPECT_FALSE(main.toolButton("tbSaveGate")->isEnabled());
    EXPECT_TRUE(main.action("mLoad")->isEnabled());
    EXPECT_TRUE(main.action("mSave")->isEnabled());

    child<QRadioButton>("rb2")->click();
    // The newly chosen arrangement is asked for within the click and replaces the other one's
    // text.
    EXPECT_EQ(memo("mmActual")->toPlainText(), "status  connecting 2");
    EXPECT_TRUE(sentSince(before).contains("AT&XC"));

    program->mainWindow().jumpToTopic(22);
    EXPECT_FALSE(page->tActual()->isActive());
    EXPECT_TRUE(main.toolButton("tbLoadGate")->isEnabled());
    EXPECT_TRUE(main.toolButton("tbSaveGate")->isEnabled());
    // A tick while another page is shown sends nothing.
    const qsizetype elsewhere = sentCount();
    // Calls the tick by hand, as one might still come after the page was left. It must neither
    // send nor count as a failed start, or such ticks would add up to a stop.
    page->tActualTimer();
    EXPECT_EQ(sentCount(), elsewhere);
    EXPECT_EQ(page->actualFailCount, 0);
}

TEST_F(RecordPagesInProgram, ADynamicClipTableCutShortBySilenceIsReportedIncomplete)
{
    program->mainWindow().jumpToTopic(704);
    // The first page, then nothing: the next page never comes.
    setReply("AT&AD", emu::Reply::raw("idx  clip\r\n1  420111222  3  10:00\r\n<SPACE>\r\n"));
    const qsizetype messages = prompts->prompts().size();
    press("sbDynamicClipLoad");
    EXPECT_EQ(prompts->prompts().size(), messages + 1);
    EXPECT_EQ(lastMessage(), label(62));
    // What had arrived stays readable, and the <SPACE> line itself is not part of it.
    EXPECT_EQ(memo("mDynamicClip")->toPlainText(), "idx  clip\n1  420111222  3  10:00");
}

TEST_F(RecordPagesInProgram, DynamicClipTableAsEditedIsExportedInTheCodePage)
{
    live().setDynamicClipLines({"1  420111222  3  10:00"});
    // Opens the page through its menu entry, where the other tests jump to the topic.
    program->mainWindow().action("mDynamic")->trigger();
    press("sbDynamicClipLoad");
    ListingMemo* table = memo("mDynamicClip");
    ASSERT_TRUE(table->toPlainText().contains("420111222"));
    // Appends by program and not by key presses. The character U+00ED has to come out as the
    // single byte 0xED at the end of the export.
    table->appendPlainText(QStringLiteral("note: Jir\u00ed"));
    const QString file = dir.filePath("ClipRouting.txt");
    child<QLineEdit>("edDynamicClipFile")->setText(file);
    press("sbDynamicClipSaveFile");
    EXPECT_EQ(lastMessage(), label(75));
    const QByteArray written = readFile(file);
    EXPECT_TRUE(written.startsWith("\r\n[unnamed : "));
    EXPECT_TRUE(written.contains("]\r\n\r\nidx "));
    EXPECT_TRUE(written.contains("1  420111222  3  10:00\r\n"));
    EXPECT_TRUE(written.endsWith("note: Jir\xed\r\n"));
}

TEST_F(RecordPagesInProgram, ActualCallsTicksInsideARunningPollSendNothingAndTheFifthStartStopsThePoll)
{
    live().setActualCalls('P', "cha-layer3  B1  busy\r\n");
    program->mainWindow().jumpToTopic(27);
    auto* page = child<ActualCallsPage>("pActual");
    ASSERT_TRUE(page->tActual()->isActive());
    ASSERT_EQ(page->actualFailCount, 0);

    // Four ticks come while the next poll waits for its answer. The link is
    // that poll's: they send nothing but count as unfinished, and the fourth
    // is the fifth start in a row that did not come to its end.
    QList<int> counts;
    // Timers of 0 ms fire once the event loop runs again, which here is while the poll below waits
    // for its answer. The ticks thus land inside that poll.
    for (int i = 0; i < 4; ++i)
        QTimer::singleShot(0, page, [page, &counts] {
            page->tActualTimer();
            counts.append(page->actualFailCount);
        });
    const qsizetype before = sentCount();
    page->tActualTimer();
    // The outer poll counts itself as 1 when it starts, so the four ticks inside it read 2, 3, 4
    // and 5.
    EXPECT_EQ(counts, (QList<int>{2, 3, 4, 5}));
    // One command only, the outer poll's own.
    EXPECT_EQ(sentSince(before), QList<QByteArray>{"AT&XP"});
    EXPECT_FALSE(page->tActual()->isActive());
    EXPECT_TRUE(page->isHidden());
    // The outer poll still gets its answer and shows it, although the page was stopped and hidden
    // meanwhile.
    EXPECT_TRUE(memo("mmActual")->toPlainText().startsWith("cha-layer3  B1"));

    // Chosen again, the page polls anew.
    program->mainWindow().jumpToTopic(22);
    program->mainWindow().jumpToTopic(27);
    EXPECT_TRUE(page->tActual()->isActive());
    EXPECT_FALSE(page->isHidden());
}

TEST_F(RecordPagesInProgram, ActualCallsStopPollingWhenTheLinkIsClosed)
{
    program->mainWindow().jumpToTopic(27);
    auto* page = child<ActualCallsPage>("pActual");
    ASSERT_TRUE(page->tActual()->isActive());
    // Emits the signal itself: trigger() would do nothing if the action happened to be disabled.
    emit program->mainWindow().action("mDisconnect")->triggered();
    EXPECT_FALSE(program->link.record().connected);
    EXPECT_FALSE(page->tActual()->isActive());
}

TEST_F(RecordPagesInProgram, ConnectionStatesOfThePickedPort)
{
    // Ports count from 1 and list rows from 0, so port 8 is the entry in row 7.
    live().setPortRow(8, {"TCP3", "iDLE", "LOGOUT", "<b>EST</b>", "admin", "10.0.0.7"});
    program->mainWindow().jumpToTopic(505);
    // Other pages have labels of the same names.
    QWidget* page = child<QWidget>("pConnection");
    auto value = [page](const char* name) { return page->findChild<QLabel*>(QString::fromLatin1(name)); };
    auto* ports = child<QListWidget>("lbPort");
    ASSERT_EQ(ports->count(), 14);
    ports->setCurrentRow(7);
    // Selecting a row by program does not emit itemClicked, and the click is what asks for the
    // port's state.
    emit ports->itemClicked(ports->item(7));
    EXPECT_EQ(ports->item(7)->text(), "TCP3");
    // The first two states are shown as labels and not as the gateway's words: "iDLE" gives label
    // 506 here and "LOGOUT" label 508. The odd case shows that capitals do not matter.
    EXPECT_EQ(value("lb1")->text(), label(506));
    EXPECT_EQ(value("lb2")->text(), label(508));
    EXPECT_EQ(value("lb3")->text(), "<b>EST</b>");
    // A QLabel guesses by default whether its text is rich. With the format fixed to plain, a name
    // holding tags is shown as it came.
    EXPECT_EQ(value("lb3")->textFormat(), Qt::PlainText);
    EXPECT_EQ(value("lb4")->text(), "admin");
    EXPECT_EQ(value("lb5")->text(), "10.0.0.7");
}

// Each entry of the page starts empty: no port picked and no value of an
// earlier query, also after connecting to another gateway.
TEST_F(RecordPagesInProgram, ConnectionStateShowsNoEarlierValuesOnEntry)
{
    QWidget* page = child<QWidget>("pConnection");
    auto values = [page] {
        QStringList shown;
        for (const char* name : {"lb1", "lb2", "lb3", "lb4", "lb5"})
            shown << page->findChild<QLabel*>(QString::fromLatin1(name))->text();
        return shown;
    };
    auto* ports = child<QListWidget>("lbPort");
    auto pick = [ports](int row) {
        ports->setCurrentRow(row);
        emit ports->itemClicked(ports->item(row));
    };
    const QStringList empty(5, QString());
    // Goes to the topic and checks each trace a query could leave: the five values, the selection
    // and the current row. The page must also be visible, since empty labels on a hidden page
    // would prove little.
    auto expectEmptyEntry = [&](const char* when) {
        program->mainWindow().jumpToTopic(505);
        EXPECT_FALSE(page->isHidden()) << when;
        EXPECT_EQ(values(), empty) << when;
        EXPECT_TRUE(ports->selectedItems().isEmpty()) << when;
        EXPECT_EQ(ports->currentRow(), -1) << when;
    };

    live().setPortRow(8, {"TCP3", "iDLE", "LOGOUT", "est-brno", "admin", "10.0.0.7"});
    program->mainWindow().jumpToTopic(505);
    pick(7);
    ASSERT_EQ(values(), (QStringList{label(506), label(508), "est-brno", "admin", "10.0.0.7"}));

    // Chosen again from its own node and from another page.
    expectEmptyEntry("chosen again");
    pick(7);
    ASSERT_EQ(values().value(4), "10.0.0.7");
    program->mainWindow().jumpToTopic(30);
    expectEmptyEntry("back from the System page");

    // Another gateway: its own states only once its port is picked.
    pick(7);
    ASSERT_EQ(values().value(2), "est-brno");
    program->mainWindow().jumpToTopic(30);
    program->mainWindow().toolButton("tbDisconnect")->click();
    ASSERT_FALSE(program->link.record().connected);
    emu::GatewayEmulator other;
    other.setCredentials("admin", "s3cret");
    ASSERT_TRUE(other.start());
    // The user, address and state differ from the first gateway's, so a value left over cannot
    // pass for a fresh one.
    other.state().liveState().setPortRow(8, {"TCP3", "IDLE", "IDLE", "est-olomouc", "guest", "10.0.0.9"});
    connectOverTelnet(&other);
    ASSERT_TRUE(program->link.record().connected);
    expectEmptyEntry("after connecting to another gateway");
    pick(7);
    // The same word IDLE gives label 506 in the first field and 507 in the second: each field has
    // its own texts.
    EXPECT_EQ(values(), (QStringList{label(506), label(507), "est-olomouc", "guest", "10.0.0.9"}));
    // The second emulator is a local of this test and goes away before the fixture does, so the
    // link to it is closed first.
    program->mainWindow().toolButton("tbDisconnect")->click();
}

TEST_F(RecordPagesInProgram, ModuleInformationAndABusyModule)
{
    live().setModuleInfo(12, "module 12\r\nsignal: -71 dBm\r\n");
    program->mainWindow().jumpToTopic(543);
    child<SpinEdit>("ed1")->setValue(12);
    press("sbSend");
    EXPECT_TRUE(emulator.receivedCommands().contains("AT&I12"));
    EXPECT_TRUE(memo("mMonitor")->toPlainText().contains("signal: -71 dBm"));

    // The module now refuses to answer. The operator gets label 545, and the text from the first
    // query must stay in the memo.
    live().setModuleBusy(12, true);
    press("sbSend");
    EXPECT_EQ(lastMessage(), label(545));
    EXPECT_TRUE(memo("mMonitor")->toPlainText().contains("signal: -71 dBm"));
}

TEST_F(RecordPagesInProgram, ThePagesSpeakTheChosenLanguage)
{
    const struct {
        const char* control;
        int label;
    } controls[] = {
        {"sbLogLoad", 128},    {"sbCallLoadDelete", 162}, {"sbStatSave", 156},
        {"cbStatGlobal", 876}, {"cbStatTarifs", 878},     {"rb2", 502},
        {"rb4", 504},          {"sbSend", 546},           {"sbDynamicClipLoad", 128},
    };
    QStringList globalTexts;
    for (int language : {0, 1}) {
        program->mainWindow().switchLanguage(language);
        auto text = [&](int n) {
            // The label is decoded with the code page of the language under test, so accented
            // Czech letters compare correctly.
            return toUi(program->shell.state().labels[n], codePageOfLanguage(language));
        };
        globalTexts.append(child<QCheckBox>("cbStatGlobal")->text());
        for (const auto& c : controls)
            EXPECT_EQ(child<QAbstractButton>(c.control)->text(), text(c.label))
                << c.control << " in language " << language;
        // The page's labels share their names with those of other pages, so they are looked up
        // below this page.
        QWidget* states = child<QWidget>("pConnection");
        EXPECT_EQ(states->findChild<QLabel*>("lbShell")->text(), text(509)) << language;
        EXPECT_EQ(states->findChild<QLabel*>("lbCon")->text(), text(513)) << language;
        EXPECT_EQ(child<QLabel>("lbMonitor")->text(), text(547)) << language;
    }
    // Fixed texts, since the checks above compare the controls with the same table they are filled
    // from. This one fails if the switch leaves the table in one language.
    EXPECT_EQ(globalTexts, (QStringList{"Globální statistiky", "Global statistics"}));
}
