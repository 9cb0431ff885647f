/*
 * Edits the four routing letters of register X40 as four radio groups. Letters arrive from the
 * gateway listing in portModesLoad or from the parameter record in portModesLoadFile, and both
 * hand them to portModesLoadSettings, which checks the matching buttons. The way back goes through
 * the fields: portModesSave builds the X40 command from them and portModesSaveFile copies them
 * into the record. Both ways rely on one index order, though the page shows the groups in another.
 */
#include "pages/interface/portmodespage.h"

#include "link/link.h"
#include "link/parsers.h"
#include "pages/interface/pageexchange.h"
#include "pages/interface/pagehost.h"
#include "params/paramstate.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rz
{

namespace
{

// Has to stay above kPortModesPage, which copies it while the file's globals are initialised in
// the order they stand.
const QByteArray kPortModesLine = "ISDN port modes\n";

const PageDescription kPortModesPage{.topic = 814,
                                     .labelStep = 13,
                                     .dirtyIndex = DirtyPortModes,
                                     .mask = MaskPortModes,
                                     .buttonPrefix = "PortModes",
                                     .sectionLine = kPortModesLine,
                                     .order = pageorder::portModes};

// The groups in the order of the letters (GSM, PRI 1, PRI 2, VoIP).
const char* const kGroups[4] = {"gbPortModes3", "gbPortModes1", "gbPortModes2", "gbPortModes4"};

// Letters 1 and 2 share label 816 and pass their digit as the number for its %d: '2' - '0' gives
// 2. W has no case of its own and gets its caption from default, as would a letter not listed
// here.
RadioChoice choice(const char* name, char letter)
{
    switch (letter) {
    case '0':
        return {name, letter, {815, QStringLiteral("Reject all incoming calls"), {}}};
    case '1':
    case '2':
        return {name,
                letter,
                {816, QStringLiteral("Route all incoming calls to ISDN PRI %d "), {}},
                letter - '0'};
    case 'V':
        return {name, letter, {820, QStringLiteral("Route all incoming calls to VoIP"), {}}};
    case 'G':
        return {name, letter, {821, QStringLiteral("Route all incoming calls to GSM"), {}}};
    case 'A':
        return {
            name, letter, {822, QStringLiteral("Use LCR table or PRI2 (Alternative routing X-->PRI2)"), {}}};
    case 'B':
        return {name, letter, {823, QStringLiteral("Use LCR table or PRI1 (Backward routing PRI1<--X)"), {}}};
    default:
        return {name, letter, {824, QStringLiteral("Use LCR table or VoIP (VoIP routing X-->VOIP)"), {}}};
    }
}

// The index picks three things at once: the group box name, the position in X40 and the element of
// the record's portModes. A group moved in one of them must move in the others.
Field group(int index, const char* title, QList<RadioChoice> choices)
{
    return Field::radios(kGroups[index], {0, QString::fromLatin1(title), {}}, std::move(choices))
        .at("X40", index)
        .copies(recordArray(&Parametres::portModes, index));
}

// No group offers its own port as a target: GSM has no G, PRI 1 no 1, PRI 2 no 2 and VoIP no V,
// nor an alternative that leads back to itself.
QList<Field> portModesFields()
{
    return {
        group(0, "GSM ",
              {choice("rbRejectGsm", '0'), choice("rbRouteGsmPri1", '1'), choice("rbRouteGsmPri2", '2'),
               choice("rbRouteGsmVoip", 'V')}),
        group(1, "ISDN PRI 1",
              {choice("rbRejectPri1", '0'), choice("rbRoutePri1", '2'), choice("rbRoutePri1Voip", 'V'),
               choice("rbRoutePri1Gsm", 'G'), choice("rbRoutePri1A", 'A'), choice("rbRoutePri1W", 'W')}),
        group(2, "ISDN PRI 2",
              {choice("rbRejectPri2", '0'), choice("rbRoutePri2", '1'), choice("rbRoutePri2Voip", 'V'),
               choice("rbRoutePri2Gsm", 'G'), choice("rbRoutePri2B", 'B'), choice("rbRoutePri2W", 'W')}),
        group(3, "VoIP",
              {choice("rbRejectVoip", '0'), choice("rbRouteVoipPri1", '1'), choice("rbRouteVoipPri2", '2'),
               choice("rbRouteVoipGsm", 'G'), choice("rbRouteVoipA", 'A'), choice("rbRouteVoipB", 'B')}),
    };
}

// Enables the main window while radio buttons are set (so that a checked
// button can take the focus) and gives it back its state afterwards.
class EnabledScope
{
  public:
    explicit EnabledScope(QWidget* window) : window_(window), wasEnabled_(window && window->isEnabled())
    {
        if (window_)
            window_->setEnabled(true);
    }
    ~EnabledScope()
    {
        if (window_)
            window_->setEnabled(wasEnabled_);
    }
    EnabledScope(const EnabledScope&) = delete;
    EnabledScope& operator=(const EnabledScope&) = delete;

  private:
    QWidget* window_;
    bool wasEnabled_;
};

} // namespace

PortModesPage::PortModesPage(PageHost& host, QWidget* parent) : ConfigPage(host, kPortModesPage, parent)
{
    setObjectName(QStringLiteral("pPortModes"));
    fields().add(portModesFields());
    auto* content = new QWidget;
    fields().build(content);
    auto* column = new QVBoxLayout(content);
    // The page shows PRI 1, PRI 2, GSM and VoIP from top to bottom.
    for (int g : {1, 2, 0, 3})
        column->addWidget(fields().control(kGroups[g]));
    auto* label88 = new QLabel(QStringLiteral("Label1"), fields().control(kGroups[1]));
    label88->setObjectName(QStringLiteral("Label88"));
    label88->hide();
    column->addStretch(1);

    placeScrolled(content);
    applyLabels(host_.labels());
}

void PortModesPage::portModesLoadSettings(const Letters& letters)
{
    for (int g = 0; g < 4; ++g) {
        // A letter the group does not take leaves the group as it is.
        auto* button = static_cast<QRadioButton*>(fields().radioFor(kGroups[g], letters[size_t(g)]));
        if (!button)
            continue;
        button->setChecked(true);
        // Focus moves only while the page and the button are visible and the window is enabled, so
        // the callers open an EnabledScope first.
        QWidget* window = host_.mainWindow();
        if (isVisible() && button->isVisible() && (!window || window->isEnabled()))
            button->setFocus();
    }
}

// A listing that failed or holds fewer than four letters ends the load: the
// buttons keep what they showed (a later save must not send rejects that the
// gateway never had).
bool PortModesPage::portModesLoad()
{
    Link& link = host_.link();
    QByteArray answer;
    if (!link.sendWithRetry("AT&V\r\n", answer, PageExchange::listingSize, host_.params().sectionErrors,
                            kPortModesLine))
        return false;
    const QList<QByteArray> values = listAfterKey("X40=", answer, ',');
    Letters letters{};
    // All four letters are gathered before a button changes. value(g) gives an empty array past
    // the end, so X40=0,2,V stops at g = 3 with one error line; from a longer value the first
    // character is taken.
    for (int g = 0; g < 4; ++g) {
        const QByteArray value = values.value(g);
        if (value.isEmpty()) {
            errorSink()(kPortModesLine);
            return false;
        }
        letters[size_t(g)] = value.at(0);
    }

    // Opened after the last early return, so a failed load does not touch the window. The progress
    // window gets the focus at the end because checking the buttons may have taken it.
    EnabledScope enabled(host_.mainWindow());
    if (host_.loadProgressShown())
        host_.focusLoadProgress();
    portModesLoadSettings(letters);
    if (host_.loadProgressShown())
        host_.focusLoadProgress();
    return true;
}

bool PortModesPage::portModesSave()
{
    QByteArray answer;
    return host_.link().sendWithRetry(fields().settingCommand("X40"), answer, PageExchange::answerSize,
                                      host_.params().sectionErrors, kPortModesLine);
}

void PortModesPage::portModesSaveFile()
{
    fields().pageToRecord(host_.params());
}

void PortModesPage::portModesLoadFile()
{
    // The record's letters take the same path as the gateway's, so a letter unknown to a group
    // leaves its button as it was.
    EnabledScope enabled(host_.mainWindow());
    portModesLoadSettings(host_.params().parametres.portModes);
}

} // namespace rz
