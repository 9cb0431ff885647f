/*
 * Tests how one gateway becomes current and what that sets off: its entry is read from the gateway
 * list, its name is stored in the settings, and the main window is told which file names to
 * propose and which parameters to load. The state object keeps two gateways, the current one and
 * the saved one that a Disconnect returns to, and they differ while "unnamed" stands in for a
 * connection. The tests drive that object with real files in a temporary folder and a fake window
 * that records the calls. Later tests change the list behind its back and then call followList,
 * which brings both gateways into line.
 */
#include "link/connectui.h"
#include "link/currentgateway.h"
#include "link/gatewaylistfile.h"
#include "platform/inifile.h"
#include "platform/secretstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

constexpr auto Written = rz::GatewayListFile::WriteResult::Written;

// Records what making a gateway current asks of the main window.
class FakeHost : public rz::GatewayHost
{
  public:
    // Turns a label number into text such as "L214", so the expected status and caption show which
    // label was asked for without needing a language file.
    QByteArray label(int number) const override { return "L" + QByteArray::number(number); }
    QString voiceFileName() const override { return voiceName; }
    void setGatewayStatus(const QByteArray& text) override { status = text; }
    void setMainCaption(const QString& text) override { caption = text; }
    void proposeFileNames(const rz::ProposedFileNames& names) override { proposed = names; }
    void selectVoiceRead() override { calls << "voiceRead"; }
    void loadUnnamedDefaults() override { calls << "unnamedDefaults"; }
    void loadParameterFile(const rz::Gateway& gateway) override { calls << "load:" + gateway.file; }
    void loadAllDefaults() override { calls << "allDefaults"; }
    bool offerToSaveChanges(const QString& file) override
    {
        // The file name goes into the record because the tests check which file the question was
        // about, not only that it was asked.
        calls << "offer:" + QFile::encodeName(file);
        return saveWorks;
    }
    void forgetChanges() override { calls << "forget"; }
    void holdAsChanges() override { calls << "hold"; }

    QString voiceName = QStringLiteral("Disa message");
    // Answer to the question about saving: false stands for changes that could not be saved, and
    // the code under test must then leave the pages with their old file.
    bool saveWorks = true;
    QByteArray status;
    QString caption;
    rz::ProposedFileNames proposed;
    // Calls in the order they came. Status, caption and proposed names are kept apart as last
    // values, so a test that expects an empty list here says nothing about those three.
    QList<QByteArray> calls;
};

class CurrentGatewayTest : public ::testing::Test
{
  protected:
    QString documents() const { return QDir(dir.path()).filePath("docs"); }
    QString appData() const { return QDir(dir.path()).filePath("appdata"); }
    QString docPath(const QString& name) const { return QDir(documents()).filePath(name); }
    void SetUp() override
    {
        // The state object is built before this runs, so its constructor sees neither folder; both
        // must be there before a test writes the list or the settings.
        QDir().mkpath(documents());
        QDir().mkpath(appData());
    }
    void addGateway(const rz::GatewayEntry& entry)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // and fails at its own checks.
        ASSERT_EQ(rz::GatewayListFile(state.gatewayListPath(), secrets).writeEntry(entry), Written);
    }
    QByteArray storedGatewayName() const
    {
        // Opens the settings file afresh on each call, so the tests see what has reached the disk
        // and not a value held in memory.
        return rz::IniFile(state.settingsPath()).readString("main", "gateway", "<none>");
    }

    // The order of these members matters: the folder comes first because the paths of the others
    // are built from it, and state comes last because it is given both secrets and host.
    // Destruction runs in reverse, so the folder is removed after everything that uses it.
    QTemporaryDir dir;
    rz::SecretStore secrets{QDir(dir.path()).filePath("appdata/gtws.key")};
    FakeHost host;
    rz::CurrentGateway state{documents(), appData(), secrets, &host};
};

TEST_F(CurrentGatewayTest, StartsAsTheWindowCreationLeavesIt)
{
    EXPECT_EQ(state.currentGateway().name, "unnamed");
    EXPECT_EQ(state.currentGateway().host, "__0.__0.__0.__0");
    EXPECT_EQ(state.currentGateway().port, 23);
    EXPECT_EQ(state.currentGateway().firmwarePort, 2222);
    EXPECT_FALSE(state.useSelectedGateway());
}

TEST_F(CurrentGatewayTest, ResetMakesUnnamedCurrentWithPageDefaults)
{
    addGateway({"Old", "1.2.3.4", "99", "7", "u", "p", "/x.ini", "555"});
    // A gateway with unusual ports and a login is made current first, so the defaults checked
    // below must come from the reset and cannot be left over from the start.
    state.selectGateway("Old");
    host.calls.clear();
    // The voice file is named after the voice page's own text, here with accented letters, spaces
    // and brackets, which must all come through unchanged before ".wav" is added.
    host.voiceName = QString::fromUtf8("Odchozí hovor (skupina 1)");
    const rz::Gateway result = state.resetToUnnamedGateway();

    EXPECT_EQ(result.name, "unnamed");
    // The reset empties the address, whereas selecting "unnamed" by name keeps the one already
    // there.
    EXPECT_TRUE(result.host.isEmpty());
    EXPECT_TRUE(result.username.isEmpty() && result.password.isEmpty() && result.phoneNumber.isEmpty());
    EXPECT_EQ(result.port, 23);
    EXPECT_EQ(result.firmwarePort, 2222);
    EXPECT_EQ(rz::filePathOf(result), state.defaultParamFile());
    EXPECT_EQ(state.currentGateway().name, "unnamed");
    EXPECT_EQ(state.savedGateway().name, "unnamed");

    EXPECT_EQ(host.status, "unnamed : L214");
    EXPECT_EQ(host.caption, "L418 " + state.defaultParamFile());
    EXPECT_EQ(host.proposed.logFile, docPath("LOG file.txt"));
    EXPECT_EQ(host.proposed.tracFile, docPath("Tracing.txt"));
    EXPECT_EQ(host.proposed.dynamicClipFile, docPath("ClipRouting.txt"));
    EXPECT_EQ(host.proposed.voiceFile, docPath(QString::fromUtf8("Odchozí hovor (skupina 1).wav")));
    // No file for test calls is proposed for "unnamed"; a named gateway gets one.
    EXPECT_FALSE(host.proposed.testCallFile.has_value());
    EXPECT_EQ(host.calls, QList<QByteArray>{"unnamedDefaults"});
    EXPECT_EQ(storedGatewayName(), "unnamed");
}

TEST_F(CurrentGatewayTest, NameZeroOrUnknownNameResetsToUnnamed)
{
    // The list really holds an entry called "0", so the reset for that name comes from the name
    // itself and not from a failed lookup. "Nowhere" covers the failed lookup.
    addGateway({"0", "1.1.1.1", "23", "2222", "u", "p", "/tmp/zero.ini", ""});
    for (const QByteArray& name : {QByteArray("0"), QByteArray("Nowhere")}) {
        host.calls.clear();
        rz::IniFile settings(state.settingsPath());
        settings.writeString("main", "Gateway", "before");
        ASSERT_TRUE(settings.save());

        const rz::Gateway result = state.selectGateway(name);
        EXPECT_EQ(result.name, "unnamed") << name.constData();
        EXPECT_EQ(result.firmwarePort, 2222);
        EXPECT_EQ(host.calls, QList<QByteArray>{"unnamedDefaults"});
        EXPECT_EQ(storedGatewayName(), "unnamed");
    }
}

TEST_F(CurrentGatewayTest, WithoutAGatewayListEveryNameButUnnamedResets)
{
    // The fixture creates the folders but no list, which is the condition this test needs. Neither
    // selection may create the file as a side effect.
    ASSERT_FALSE(QFile::exists(state.gatewayListPath()));
    EXPECT_EQ(state.selectGateway("Brno").name, "unnamed");
    EXPECT_EQ(host.calls, QList<QByteArray>{"unnamedDefaults"});
    EXPECT_EQ(state.selectGateway("unnamed").name, "unnamed");
    EXPECT_FALSE(QFile::exists(state.gatewayListPath()));
}

TEST_F(CurrentGatewayTest, SelectingUnnamedKeepsTheAddressAndDropsTheLogin)
{
    // Login and phone number are set the same way beforehand, but the selection treats them
    // differently: the login is dropped and the phone number stays.
    state.takeLogin("user", "pass");
    state.takePhoneNumber("777");

    rz::Gateway result = state.selectGateway("unnamed");
    EXPECT_EQ(result.host, "__0.__0.__0.__0");
    EXPECT_EQ(result.port, 23);
    EXPECT_EQ(result.phoneNumber, "777");
    EXPECT_TRUE(result.username.isEmpty() && result.password.isEmpty());
    EXPECT_EQ(rz::filePathOf(result), state.defaultParamFile());
    EXPECT_EQ(host.calls, (QList<QByteArray>{"voiceRead", "allDefaults"}));
    EXPECT_EQ(state.gatewayFolder(), QDir(documents()).absolutePath());
    EXPECT_EQ(state.currentGateway().phoneNumber, "777");

    // An empty file is enough here: its mere existence turns the next selection from loading all
    // defaults into loading that file.
    QFile unnamed(state.defaultParamFile());
    ASSERT_TRUE(unnamed.open(QIODevice::WriteOnly));
    unnamed.close();
    host.calls.clear();
    result = state.selectGateway("unnamed");
    EXPECT_EQ(host.calls.last(), "load:" + QFile::encodeName(state.defaultParamFile()));
    EXPECT_EQ(state.savedGateway().name, "unnamed");
}

TEST_F(CurrentGatewayTest, SelectingAGatewayReadsItAndProposesNamesInItsFolder)
{
    // Neither the folder "Brno" nor the file exists yet. Selecting creates the folder but not the
    // file, so the pages get all defaults instead of a load.
    const QString file = docPath("Brno/Brno.ini");
    addGateway({"Brno", "10.  0.  0. 12", "8023", "3333", "admin", "pw", QFile::encodeName(file), "420123"});

    // The lookup ignores case, and the name as given is kept: "brno", not the list's "Brno", ends
    // up in the result, the status and the settings.
    const rz::Gateway result = state.selectGateway("brno");
    EXPECT_EQ(result.name, "brno");
    EXPECT_EQ(result.host, "10.0.0.12");
    EXPECT_EQ(result.port, 8023);
    EXPECT_EQ(result.firmwarePort, 3333);
    EXPECT_EQ(result.username, "admin");
    EXPECT_EQ(result.password, "pw");
    EXPECT_EQ(result.phoneNumber, "420123");
    EXPECT_EQ(rz::filePathOf(result), file);

    EXPECT_TRUE(QDir(docPath("Brno")).exists()); // one level created
    EXPECT_EQ(state.gatewayFolder(), docPath("Brno"));
    EXPECT_EQ(host.status, "brno : L214");
    EXPECT_EQ(host.caption, "L418 " + file);
    EXPECT_EQ(host.proposed.logFile, docPath("Brno/Log file.txt"));
    EXPECT_EQ(host.proposed.tracFile, docPath("Brno/Tracing.txt"));
    EXPECT_EQ(host.proposed.testCallFile.value_or(""), docPath("Brno/Test calls.txt"));
    EXPECT_EQ(host.proposed.voiceFile, docPath("Brno/Disa message.wav"));
    EXPECT_EQ(host.calls, (QList<QByteArray>{"voiceRead", "allDefaults"}));
    EXPECT_EQ(storedGatewayName(), "brno");
    EXPECT_EQ(state.currentGateway().host, result.host);
    EXPECT_EQ(state.savedGateway().host, result.host);
    EXPECT_EQ(state.savedGateway().password, "pw");
}

TEST_F(CurrentGatewayTest, FolderThatCannotBeMadeLeavesNamesInDocuments)
{
    // Several levels are missing here, and only the last one would be created, so the folder falls
    // back to the documents. The gateway itself is still selected.
    const QString file = QDir(dir.path()).filePath("no/such/level/g.ini");
    addGateway({"G", "1.2.3.4", "23", "2222", "u", "p", QFile::encodeName(file), ""});
    state.selectGateway("G");
    EXPECT_EQ(state.gatewayFolder(), documents());
    EXPECT_EQ(host.proposed.callFile, docPath("Call data.txt"));
}

TEST_F(CurrentGatewayTest, MissingOrDangerousFileKeyGivesTheGatewaysOwnFile)
{
    addGateway({"NoFile", "1.2.3.4", "23", "2222", "u", "p", "x", ""});
    // This entry names the gateway list as its own parameter file. Saving parameters there would
    // overwrite the list, so the path is replaced by one built from the gateway's name.
    addGateway({"Clash", "1.2.3.4", "23", "2222", "u", "p", QFile::encodeName(state.gatewayListPath()), ""});
    {
        // The list as another tool may leave it: NoFile's section without its File line.
        QFile list(state.gatewayListPath());
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        QByteArray text = list.readAll();
        list.close();
        // Makes sure the replacement below has exactly one line to remove. If the list were
        // written differently, the test would otherwise go on with the File line still in place
        // and check the wrong case.
        ASSERT_EQ(text.count("File=x\r\n"), 1);
        text.replace("File=x\r\n", "");
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write(text);
    }
    EXPECT_EQ(rz::filePathOf(state.selectGateway("NoFile")), docPath("NoFile/NoFile.ini"));
    EXPECT_EQ(rz::filePathOf(state.selectGateway("Clash")), docPath("Clash/Clash.ini"));
}

TEST_F(CurrentGatewayTest, UnreadableListChangesNothing)
{
    // A folder at the list's path makes the list exist without being readable as a file. That must
    // not be taken for a missing list, which would reset to "unnamed" and lose the login.
    ASSERT_TRUE(QDir().mkpath(state.gatewayListPath()));
    state.takeLogin("kept", "kept too");
    const rz::Gateway result = state.selectGateway("Any");
    EXPECT_EQ(result.username, "kept");
    EXPECT_EQ(state.currentGateway().username, "kept");
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_TRUE(host.status.isEmpty());
}

// A connect as "unnamed" whose reconnect failed leaves "unnamed" current
// while the gateway a Disconnect comes back to is another: an Edit or a
// Remove in the list reaches that one too, and only gateways it names.
TEST_F(CurrentGatewayTest, TheGatewayADisconnectComesBackToFollowsTheList)
{
    addGateway({"Brno", "10.0.0.1", "23", "2222", "u", "p", QFile::encodeName(docPath("Brno/Brno.ini")), ""});
    addGateway(
        {"Olomouc", "10.0.0.7", "23", "2222", "u", "p", QFile::encodeName(docPath("Olomouc.ini")), ""});
    state.selectGateway("Brno");
    state.beginUnnamedConnection();
    state.takeAddressEntry(rz::AddressEntry{"10.9.9.9", "admin", "pw", "", ""});
    state.endUnnamedConnection(true);
    ASSERT_EQ(host.caption, "L418 " + state.defaultParamFile());

    ASSERT_EQ(rz::GatewayListFile(state.gatewayListPath(), secrets)
                  .writeEntry({"Olomouc-Sever", "10.0.0.8", "23", "2222", "u", "p", "", ""}, "Olomouc"),
              Written);
    // Olomouc is neither current nor saved, so its renaming must leave both gateways and the
    // stored name alone.
    state.followList("Olomouc", "Olomouc-Sever");
    EXPECT_EQ(state.savedGateway().name, "Brno");
    EXPECT_EQ(storedGatewayName(), "Brno");

    QDir().mkpath(docPath("Praha"));
    const QString praha = docPath("Praha/Praha.ini");
    ASSERT_EQ(
        rz::GatewayListFile(state.gatewayListPath(), secrets)
            .writeEntry({"Praha", "10.0.0.2", "8023", "3333", "admin", "pw", QFile::encodeName(praha), "1"},
                        "Brno"),
        Written);
    // Cleared so that the empty list checked below proves that following the Edit touches no page
    // while the connection lasts.
    host.calls.clear();
    state.followList("Brno", "Praha");
    EXPECT_EQ(state.savedGateway().name, "Praha");
    EXPECT_EQ(state.savedGateway().host, "10.0.0.2");
    EXPECT_EQ(state.savedGateway().port, 8023);
    EXPECT_EQ(state.savedGateway().firmwarePort, 3333);
    EXPECT_EQ(state.savedGateway().username, "admin");
    EXPECT_EQ(state.savedGateway().phoneNumber, "1");
    EXPECT_EQ(rz::filePathOf(state.savedGateway()), praha);
    EXPECT_EQ(storedGatewayName(), "Praha");
    // The connection's stand-in, and the pages, stay as they are until the Disconnect.
    EXPECT_EQ(state.currentGateway().name, "unnamed");
    EXPECT_EQ(state.currentGateway().host, "10.9.9.9");
    EXPECT_EQ(host.caption, "L418 " + state.defaultParamFile());
    EXPECT_TRUE(host.calls.isEmpty());

    // The Disconnect brings Praha back, and its file into the pages, after
    // the question for the file the connection named.
    state.comeBackAfterDisconnect();
    EXPECT_EQ(state.currentGateway().name, "Praha");
    EXPECT_EQ(host.caption, "L418 " + praha);
    EXPECT_EQ(host.proposed.logFile, docPath("Praha/Log file.txt"));
    EXPECT_EQ(host.proposed.voiceFile, docPath("Praha/Disa message.wav"));
    // The question comes first, while the pages still hold the old file's values, then the new
    // values are loaded, and only then are the changes forgotten. Unlike a selection, the return
    // does not switch the voice page to reading.
    EXPECT_EQ(host.calls, (QList<QByteArray>{"offer:" + QFile::encodeName(state.defaultParamFile()),
                                             "allDefaults", "forget"}));

    // Removed while "unnamed" stands in for a connection: the Disconnect
    // would bring back "unnamed"; the stand-in and the pages are left alone.
    state.beginUnnamedConnection();
    state.takeAddressEntry(rz::AddressEntry{"10.9.9.9", "admin", "pw", "", ""});
    state.endUnnamedConnection(true);
    ASSERT_TRUE(rz::GatewayListFile(state.gatewayListPath(), secrets).erase("Praha"));
    host.calls.clear();
    // The old and new names are the same, so the removal shows only in the list, where Praha is no
    // longer found.
    state.followList("Praha", "Praha");
    EXPECT_EQ(state.currentGateway().name, "unnamed");
    EXPECT_EQ(state.currentGateway().host, "10.9.9.9");
    EXPECT_EQ(state.savedGateway().name, "unnamed");
    EXPECT_EQ(rz::filePathOf(state.savedGateway()), state.defaultParamFile());
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(storedGatewayName(), "unnamed");
    host.calls.clear();
    // Both gateways now use the default parameter file, so there is nothing to load and no
    // question to ask.
    state.comeBackAfterDisconnect();
    EXPECT_TRUE(host.calls.isEmpty()) << "the pages stay with the connection's file";
}

// Changes the question could not save (a page refused a value, the file
// could not be written) stay current with the file they came from: the
// Disconnect's return keeps the connection's gateway, an Edit the old file.
TEST_F(CurrentGatewayTest, ChangesTheQuestionCouldNotSaveKeepTheirFileCurrent)
{
    const QString brno = docPath("Brno/Brno.ini");
    addGateway({"Brno", "10.0.0.1", "23", "2222", "u", "p", QFile::encodeName(brno), ""});
    state.selectGateway("Brno");
    state.beginUnnamedConnection();
    state.takeAddressEntry(rz::AddressEntry{"10.9.9.9", "admin", "pw", "", ""});
    state.endUnnamedConnection(true);
    // True because the saved gateway has Brno.ini while the current "unnamed" has the default
    // file.
    EXPECT_TRUE(state.returnLoadsAnotherFile());
    host.saveWorks = false;
    host.calls.clear();
    state.comeBackAfterDisconnect();
    // The failed save stops the return right after the question: no load and no forgetting follow,
    // so the unsaved values remain in the pages. Brno stays the saved gateway.
    EXPECT_EQ(host.calls, QList<QByteArray>{"offer:" + QFile::encodeName(state.defaultParamFile())});
    EXPECT_EQ(state.currentGateway().name, "unnamed");
    EXPECT_EQ(state.currentGateway().host, "10.9.9.9");
    EXPECT_EQ(host.caption, "L418 " + state.defaultParamFile());
    EXPECT_EQ(state.savedGateway().name, "Brno");

    // Brno current again, its file moved by an Edit to one that exists.
    host.saveWorks = true;
    state.selectGateway("Brno");
    const QString other = docPath("Other.ini");
    // The new file has to exist, because an Edit onto a missing file loads nothing and so asks no
    // question.
    QFile otherFile(other);
    ASSERT_TRUE(otherFile.open(QIODevice::WriteOnly));
    otherFile.close();
    ASSERT_EQ(
        rz::GatewayListFile(state.gatewayListPath(), secrets)
            .writeEntry({"Brno", "10.0.0.3", "23", "2222", "u", "p", QFile::encodeName(other), ""}, "Brno"),
        Written);
    host.saveWorks = false;
    host.calls.clear();
    state.followList("Brno", "Brno");
    // The question names the old file, since that is where the values in the pages belong,
    // although the list already holds the new path.
    EXPECT_EQ(host.calls, QList<QByteArray>{"offer:" + QFile::encodeName(brno)});
    EXPECT_EQ(rz::filePathOf(state.currentGateway()), brno);
    EXPECT_EQ(rz::filePathOf(state.savedGateway()), brno);
    EXPECT_EQ(state.currentGateway().host, "10.0.0.3") << "the rest of the Edit is taken";
    EXPECT_EQ(host.caption, "L418 " + brno);
    // Current and saved gateway both kept Brno.ini, so a return would not change the file.
    EXPECT_FALSE(state.returnLoadsAnotherFile());
}

// An Edit of the current gateway onto a file that is not there yet leaves
// the pages as they are, now holding what only the next save writes: they
// count as changes. An Edit that keeps the file changes nothing of the pages.
TEST_F(CurrentGatewayTest, AnEditOntoAFileNotThereYetLeavesThePagesAsChanges)
{
    const QString brno = docPath("Brno/Brno.ini");
    addGateway({"Brno", "10.0.0.1", "23", "2222", "u", "p", QFile::encodeName(brno), ""});
    state.selectGateway("Brno");
    struct Edit {
        const char* name;
        rz::GatewayEntry entry;
        QList<QByteArray> calls;
    };
    const QString moved = docPath("Moved/Brno2.ini");
    // The edits build on each other, each starting from the entry the one before left. The last
    // gives no file, so the path follows the new name and becomes Praha/Praha.ini in the
    // documents, which does not exist either.
    const Edit edits[] = {
        {"address only", {"Brno", "10.0.0.3", "23", "2222", "u", "p", QFile::encodeName(brno), ""}, {}},
        {"file moved", {"Brno", "10.0.0.3", "23", "2222", "u", "p", QFile::encodeName(moved), ""}, {"hold"}},
        {"renamed, the file following", {"Praha", "10.0.0.3", "23", "2222", "u", "p", "", ""}, {"hold"}},
    };
    // Name under which the entry stands in the list before the next edit; it has to be carried
    // along because both writeEntry and followList need the old name.
    QByteArray name = "Brno";
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        ASSERT_EQ(rz::GatewayListFile(state.gatewayListPath(), secrets).writeEntry(edit.entry, name),
                  Written);
        host.calls.clear();
        state.followList(name, edit.entry.name);
        name = edit.entry.name;
        EXPECT_EQ(host.calls, edit.calls);
        EXPECT_EQ(state.currentGateway().name, name);
    }
    EXPECT_EQ(rz::filePathOf(state.currentGateway()), docPath("Praha/Praha.ini"));
}

// A connect as "unnamed" that did not come about puts back the gateway it
// stood in for, as it was; one that did keeps "unnamed" until the Disconnect.
TEST_F(CurrentGatewayTest, AnUnnamedConnectThatFailedPutsTheGatewayBack)
{
    addGateway({"Brno", "10.0.0.1", "23", "2222", "u", "p", QFile::encodeName(docPath("Brno/Brno.ini")), ""});
    state.selectGateway("Brno");
    // The failed connect comes first because it restores Brno, which gives the second round the
    // same start. After a successful one "unnamed" would still be current.
    for (const bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "connected" : "not connected");
        state.beginUnnamedConnection();
        EXPECT_EQ(state.currentGateway().name, "unnamed");
        EXPECT_EQ(host.caption, "L418 " + state.defaultParamFile());
        state.endUnnamedConnection(connected);
        EXPECT_EQ(state.currentGateway().name, connected ? "unnamed" : "Brno");
        EXPECT_EQ(state.savedGateway().name, "Brno");
        EXPECT_EQ(host.status, connected ? "unnamed : L214" : "Brno : L214");
    }
}

// Save as moves the current gateway's file: a named gateway's in the list,
// that of "unnamed" in the one place "unnamed" takes it from.
TEST_F(CurrentGatewayTest, SaveAsMovesTheFileOfTheGatewayCurrent)
{
    const QString mine = docPath("Mine.ini");
    // Nothing has been selected yet, so "unnamed" is current and the move changes the default
    // parameter file. Both the reset and the selection by name must then pick up the new path.
    state.moveParameterFile(QFile::encodeName(mine));
    EXPECT_EQ(state.defaultParamFile(), mine);
    EXPECT_EQ(rz::filePathOf(state.resetToUnnamedGateway()), mine);
    EXPECT_EQ(rz::filePathOf(state.selectGateway("unnamed")), mine);

    addGateway({"Brno", "10.0.0.1", "23", "2222", "u", "p", QFile::encodeName(docPath("Brno/Brno.ini")), ""});
    state.selectGateway("Brno");
    const QString other = docPath("Other.ini");
    state.moveParameterFile(QFile::encodeName(other));
    EXPECT_EQ(rz::filePathOf(state.currentGateway()), other);
    EXPECT_EQ(rz::filePathOf(state.savedGateway()), other);
    // Read through a new list object, so the new path must have been written to the file and not
    // only to the gateways in memory.
    EXPECT_EQ(rz::GatewayListFile(state.gatewayListPath(), secrets).fileOf("Brno"), QFile::encodeName(other));
    // Moving a named gateway's file leaves the one chosen earlier for "unnamed" as it was.
    EXPECT_EQ(state.defaultParamFile(), mine);
}

} // namespace
