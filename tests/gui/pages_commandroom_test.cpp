// Values that a gateway command cannot carry but a parameter file can:
// "Save to file" keeps them whole and a page filled from that file shows
// them whole; only "Save to gate" refuses them.

#include "pages_fixture.h"

#include "pages/gsm/basicpage.h"
#include "pages/interface/configpage.h"
#include "pages/interface/systempage.h"
#include "pages/interface/voippage.h"
#include "platform/inifile.h"

#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

using namespace rz;

namespace
{

struct CommandOnlyCase {
    const char* name;
    // A factory rather than a page, because each run needs pages of its own on hosts of its own,
    // and the cases use different page classes.
    std::function<std::unique_ptr<ConfigPage>(TestPageHost&)> makePage;
    const char* buttons; // sb<buttons>Save, sb<buttons>SaveFile, sb<buttons>Default
    QList<QPair<const char*, QString>> typed;
    const char* section;
    const char* key;
    QByteArray stored;  // the value the file holds
    QByteArray problem; // what the check of "Save to gate" adds to label 204
};
void PrintTo(const CommandOnlyCase& c, std::ostream* os)
{
    *os << c.name;
}

template <typename Page> std::unique_ptr<ConfigPage> pageOn(TestPageHost& host)
{
    return std::make_unique<Page>(host);
}

// Builds the object name of a button: "Ethernet" with the suffix "SaveFile" gives
// "sbEthernetSaveFile". The result is a temporary, so constData() on it may be used only within
// the same full expression, as the calls below do.
QByteArray button(const CommandOnlyCase& c, const char* suffix)
{
    return QByteArray("sb") + c.buttons + suffix;
}

class CommandOnlyChecks : public ::testing::TestWithParam<CommandOnlyCase>
{
};

TEST_P(CommandOnlyChecks, FileKeepsTheValueAndTheGateRefusesIt)
{
    const CommandOnlyCase& c = GetParam();
    TestPageHost host;
    const std::unique_ptr<ConfigPage> page = c.makePage(host);
    const PageLookup controls(*page);
    // With the link up, the refusal further down cannot be put down to a missing connection.
    ASSERT_TRUE(host.connectTelnet());
    for (const auto& [field, text] : c.typed)
        controls.edit(field)->setText(text);

    controls.press(button(c, "SaveFile").constData());

    EXPECT_EQ(host.lastMessage(), L(75));
    // The fallback text tells a key that was never written from one stored with an empty value.
    EXPECT_EQ(IniFile(host.parameterFile()).readString(c.section, c.key, "<missing>"), c.stored);

    host.gateway.emulator.clearReceived();
    controls.press(button(c, "Save").constData());

    // The first message is the one from saving to the file, so the refusal must be the second and
    // last. No connection attempt and no received command show that the check runs before the
    // gateway is involved.
    ASSERT_EQ(host.messages.size(), 2);
    EXPECT_EQ(host.messages[1].text, L(204) + c.problem);
    EXPECT_EQ(host.messages[1].caption, L(47));
    EXPECT_EQ(host.connectCalls, 0);
    EXPECT_TRUE(host.gateway.emulator.receivedCommands().isEmpty());

    // The file as the defaults of a fresh page brings every text back whole.
    TestPageHost other;
    // QFile::copy does not overwrite an existing file. The second host gives the fresh page its
    // own defaults, so the texts can only come from the copied file and not from the first page.
    ASSERT_TRUE(QFile::copy(host.parameterFile(), other.defaultsFile()));
    const std::unique_ptr<ConfigPage> fresh = c.makePage(other);
    const PageLookup freshControls(*fresh);
    freshControls.press(button(c, "Default").constData());
    for (const auto& [field, text] : c.typed)
        EXPECT_EQ(freshControls.edit(field)->text(), text) << field;
}

// The long values end in a letter of their own, so a cut by one character shows: 54 times "d" plus
// "z" makes 55, and without the last one the "z" is gone. The credentials also come to 55 once
// joined: 26, a comma, 27 and "q". In the last case only the second number is compared in the
// file; the pin and the first number are covered by the reload.
const CommandOnlyCase kCommandOnlyCases[] = {
    {"RegisterDomainOverTheCommand",
     pageOn<VoipPage>,
     "Ethernet",
     {{"edEthernetRegisterDomain", QString(54, 'd') + "z"}},
     "VoIP parametres",
     "E81",
     QByteArray(54, 'd') + "z",
     "\n" + L(1074) + "\n"},
    {"CredentialsOverTheCommand",
     pageOn<VoipPage>,
     "Ethernet",
     {{"edEthernetUser", QString(26, 'u')}, {"edEthernetPassword", QString(27, 'p') + "q"}},
     "VoIP parametres",
     "E80",
     QByteArray(26, 'u') + "," + QByteArray(27, 'p') + "q",
     "\n" + L(1074) + "\n"},
    {"UserWithTheCommandsSlash",
     pageOn<VoipPage>,
     "Ethernet",
     {{"edEthernetUser", "branch/7"}, {"edEthernetPassword", "pw"}},
     "VoIP parametres",
     "E80",
     "branch/7,pw",
     "\n" + L(1072) + "\n"},
    {"SmsTextOverTheCommand",
     pageOn<BasicPage>,
     "Basic",
     {{"edBasicSms", QString(118, 's') + "t"}},
     "Gsm parametres",
     "S85",
     QByteArray(118, 's') + "t",
     "\n" + L(1060)},
    {"RemoteNumberWithTheCommandsComma",
     pageOn<SystemPage>,
     "System",
     {{"edSystemPin", "4321"}, {"edSystemNumber1", "+420,77"}, {"edSystemNumber2", "0,800"}},
     "System parametres",
     "I21",
     "0,800",
     "\n" + L(1072) + "\n"},
};

INSTANTIATE_TEST_SUITE_P(Values, CommandOnlyChecks, ::testing::ValuesIn(kCommandOnlyCases), CaseName());

} // namespace
