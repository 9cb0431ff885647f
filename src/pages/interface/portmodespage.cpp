#include "pages/interface/portmodespage.h"

#include "link/link.h"
#include "link/parsers.h"
#include "pages/interface/pageexchange.h"
#include "pages/interface/pagehost.h"
#include "params/paramstate.h"
#include "platform/textcodec.h"
#include "texts/labels.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace rz
{

namespace
{

const QByteArray kPortModesLine = "ISDN port modes\n";

struct ChoiceDef {
    const char* name;
    char letter;
};

// The groups in the order of the letters (GSM, PRI 1, PRI 2, VoIP), each
// with its box and its buttons from top to bottom.
struct GroupDef {
    const char* box;
    const char* title;
    std::vector<ChoiceDef> choices;
};

const std::array<GroupDef, 4>& groupDefs()
{
    static const std::array<GroupDef, 4> defs = {{
        {"gbPortModes3",
         "GSM ",
         {{"rbRejectGsm", '0'}, {"rbRouteGsmPri1", '1'}, {"rbRouteGsmPri2", '2'}, {"rbRouteGsmVoip", 'V'}}},
        {"gbPortModes1",
         "ISDN PRI 1",
         {{"rbRejectPri1", '0'},
          {"rbRoutePri1", '2'},
          {"rbRoutePri1Voip", 'V'},
          {"rbRoutePri1Gsm", 'G'},
          {"rbRoutePri1A", 'A'},
          {"rbRoutePri1W", 'W'}}},
        {"gbPortModes2",
         "ISDN PRI 2",
         {{"rbRejectPri2", '0'},
          {"rbRoutePri2", '1'},
          {"rbRoutePri2Voip", 'V'},
          {"rbRoutePri2Gsm", 'G'},
          {"rbRoutePri2B", 'B'},
          {"rbRoutePri2W", 'W'}}},
        {"gbPortModes4",
         "VoIP",
         {{"rbRejectVoip", '0'},
          {"rbRouteVoipPri1", '1'},
          {"rbRouteVoipPri2", '2'},
          {"rbRouteVoipGsm", 'G'},
          {"rbRouteVoipA", 'A'},
          {"rbRouteVoipB", 'B'}}},
    }};
    return defs;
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

PortModesPage::PortModesPage(PageHost& host, QWidget* parent)
    : ConfigPage(host, Section{"PortModes", DirtyPortModes, MaskPortModes, false, false, kPortModesLine},
                 parent)
{
    setObjectName(QStringLiteral("pPortModes"));
    buildControls();
    applyLabels(host_.labels());
}

void PortModesPage::buildControls()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    const auto& defs = groupDefs();
    for (int g = 0; g < 4; ++g) {
        Group& group = groups_[size_t(g)];
        group.box = new QGroupBox(QString::fromLatin1(defs[size_t(g)].title), content);
        group.box->setObjectName(QString::fromLatin1(defs[size_t(g)].box));
        auto* layout = new QVBoxLayout(group.box);
        auto* exclusive = new QButtonGroup(group.box);
        for (const ChoiceDef& def : defs[size_t(g)].choices) {
            auto* button = new QRadioButton(group.box);
            button->setObjectName(QString::fromLatin1(def.name));
            exclusive->addButton(button);
            layout->addWidget(button);
            group.choices.push_back({button, def.letter});
        }
        group.choices.front().button->setChecked(true);
        // Every button that becomes checked marks the page changed, by the
        // operator or by a load.
        for (const Choice& choice : group.choices)
            connect(choice.button, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    rbRejectPri1Click();
            });
    }
    // The page shows PRI 1, PRI 2, GSM and VoIP from top to bottom.
    for (GroupIndex g : {Pri1, Pri2, Gsm, Voip})
        column->addWidget(groups_[g].box);
    auto* label88 = new QLabel(QStringLiteral("Label1"), groups_[Pri1].box);
    label88->setObjectName(QStringLiteral("Label88"));
    label88->hide();
    column->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* page = new QVBoxLayout(this);
    page->addWidget(scroll, 1);
    page->addWidget(buttonRow());
}

void PortModesPage::applyLabels(const Tlabels& labels)
{
    const QByteArray routePattern = labelOrDefault(labels[816], "Route all incoming calls to ISDN PRI %d ");
    auto routeTo = [&](int port) { return toUi(fillPattern(routePattern, qint64(port))); };
    auto text = [&](int number, const char* builtIn) {
        return uiLabel(labels, number, QString::fromLatin1(builtIn));
    };
    const QString reject = text(815, "Reject all incoming calls");
    const QString toVoip = text(820, "Route all incoming calls to VoIP");
    const QString toGsm = text(821, "Route all incoming calls to GSM");
    const QString lcrPri2 = text(822, "Use LCR table or PRI2 (Alternative routing X-->PRI2)");
    const QString lcrPri1 = text(823, "Use LCR table or PRI1 (Backward routing PRI1<--X)");
    const QString lcrVoip = text(824, "Use LCR table or VoIP (VoIP routing X-->VOIP)");
    for (const Group& group : groups_) {
        for (const Choice& choice : group.choices) {
            QString caption;
            switch (choice.letter) {
            case '0':
                caption = reject;
                break;
            case '1':
                caption = routeTo(1);
                break;
            case '2':
                caption = routeTo(2);
                break;
            case 'V':
                caption = toVoip;
                break;
            case 'G':
                caption = toGsm;
                break;
            case 'A':
                caption = lcrPri2;
                break;
            case 'B':
                caption = lcrPri1;
                break;
            case 'W':
                caption = lcrVoip;
                break;
            default:
                break;
            }
            choice.button->setText(caption);
        }
    }
    applyButtonLabels();
}

char PortModesPage::letterOf(const QRadioButton* button) const
{
    for (const Group& group : groups_)
        for (const Choice& choice : group.choices)
            if (choice.button == button)
                return choice.letter;
    return 0;
}

PortModesPage::Letters PortModesPage::portModesSaveSettings() const
{
    Letters letters{'0', '0', '0', '0'};
    for (int g = 0; g < 4; ++g) {
        for (const Choice& choice : groups_[size_t(g)].choices) {
            if (choice.button->isChecked()) {
                letters[size_t(g)] = choice.letter;
                break;
            }
        }
    }
    return letters;
}

void PortModesPage::portModesLoadSettings(const Letters& letters)
{
    for (int g = 0; g < 4; ++g) {
        // A letter the group does not take leaves the group as it is.
        for (const Choice& choice : groups_[size_t(g)].choices) {
            if (choice.letter != letters[size_t(g)])
                continue;
            choice.button->setChecked(true);
            QWidget* window = host_.mainWindow();
            if (isVisible() && choice.button->isVisible() && (!window || window->isEnabled()))
                choice.button->setFocus();
            break;
        }
    }
}

bool PortModesPage::portModesLoad()
{
    Link& link = host_.link();
    QByteArray answer;
    link.sendWithRetry("AT&V\r\n", answer, PageExchange::listingSize, host_.params().sectionErrors,
                       kPortModesLine);

    EnabledScope enabled(host_.mainWindow());
    if (host_.loadProgressShown())
        host_.focusLoadProgress();

    // A value that is missing or empty gives its group the page's default,
    // reject, and the page's line.
    const QList<QByteArray> values = listAfterKey("X40=", answer, ',');
    Letters letters{};
    bool complete = true;
    for (int g = 0; g < 4; ++g) {
        const QByteArray value = values.value(g);
        complete = complete && !value.isEmpty();
        letters[size_t(g)] = value.isEmpty() ? '0' : value.at(0);
    }
    if (!complete) {
        PageExchange(host_).appendError(kPortModesLine);
    }
    portModesLoadSettings(letters);

    if (host_.loadProgressShown())
        host_.focusLoadProgress();
    return complete;
}

bool PortModesPage::portModesSave()
{
    const Letters l = portModesSaveSettings();
    const QByteArray command = QByteArray("AT%X40=") + l[0] + ',' + l[1] + ',' + l[2] + ',' + l[3] + "\r\n";
    QByteArray answer;
    return host_.link().sendWithRetry(command, answer, PageExchange::answerSize, host_.params().sectionErrors,
                                      kPortModesLine);
}

void PortModesPage::portModesSaveFile()
{
    host_.params().parametres.portModes = portModesSaveSettings();
}

void PortModesPage::portModesLoadFile()
{
    EnabledScope enabled(host_.mainWindow());
    portModesLoadSettings(host_.params().parametres.portModes);
}

} // namespace rz
