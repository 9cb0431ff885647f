// Every control of the main window and of the dialogs the program keeps
// that holds a gateway's or a file's text carries the 8-bit rule: its bytes
// are kept across a language switch, and a letter the code page lacks is
// refused. The controls of other text (paths, numbers, the program's own
// texts) are named below with what they hold, so that a control added
// without its rule fails here.

#include "program_fixture.h"

#include "widgets/eightbittext.h"
#include "widgets/spinedit.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTextEdit>
#include <QTreeWidget>

using namespace rz;

namespace
{

// Controls named by window and control name; a pattern names each control
// it stands for.
struct OtherText {
    const char* controls;
    const char* holds;
};

const OtherText kOtherText[] = {
    // Paths, as the file system names them.
    {"fMain/"
     "ed(CallFile|DynamicClipFile|File|FirmBoot|FirmFirm|FirmUpdate|LogFile|StatFile|TracFile|VoiceFile)",
     "a file's path"},
    {"fNewGateway/edFile", "the parameter file's path"},
    {"(fCommSettings|fIsdnConfig)/cbComPorts", "serial devices"},
    // Numbers, addresses, dates and times: digits and separators only.
    {"fMain/se(BasicFq[0-3]|Connect1|Connect2|From|Incoming|Limit|Module|NetDefault|Via|ViaGsm)", "a number"},
    {"fMain/ed1", "a module number"},
    {"fMain/cbGroup(In|Out)([0-9]|[12][0-9]|3[01])", "a group number"},
    {"fMain/lbBasicFqSeq", "tone frequencies"},
    {"fMain/(eDate|eTime)", "the gateway's date and time"},
    {"dlgBasicHoliday/edBasicHoliday", "a holiday's date"},
    {"(fAuto|fLcr)/seLimit", "a limit"},
    {"fLcr/cb(Groups|Tarifs)[1-7]", "a group or tariff number"},
    {"fLcr/ed(From|To)", "a time"},
    {"fNet/ed[12]", "a prefix or a number of digits"},
    {"fCause/se[12]", "a cause number"},
    {"fDayOfDeleteStats/CSpinEdit[1-3]", "a day"},
    {"TFrequencies/ComboBox1", "a frequency"},
    {"fCommSettings/eTimeResponse", "a time-out"},
    {"fInsertIp/Edit1", "an IP address"},
    {"fInsertIp/Edit[45]", "a port"},
    {"fNewGateway/(edIp|edPort|edFport)", "an IP address or a port"},
    {"fSipAddress/Edit[1-8]", "an IP address"},
    // The program's own texts: label texts and fixed choices.
    {"fMain/cb(BasicDial|BasicGenerate|BasicRecSms|BasicRing|BasicSearch|BasicSim|BasicUse|BasicVoice|"
     "BasicVoiceWavecomBand|Day|EthernetBitrate|EthernetDialToVoip|EthernetPriority[1-4]|InMode|IsdnDial|"
     "IsdnGenPri1|IsdnGenPri2|IsdnGsm|IsdnPri1ChanSel|IsdnPri1Syn|IsdnPri1Type|IsdnPri2ChanSel|IsdnRing|"
     "IsdnRingToPri2|OutCallLength|OutClir|OutMinute|OutSearched|OutSettings|OutSwitching|SystemCDRmode|"
     "SystemGateway|SystemGeneral|TracType|VoiceRecord|VoiceType)",
     "choices of the label table"},
    {"fMain/(tvTopic|tvAlpha)", "the topics and the glossary"},
    {"fMain/lbPort", "the fixed port names"},
    {"fMain/mVoice", "the program's lines of a voice transfer"},
    {"fCause/Memo1", "the help text of the label table"},
    {"fCommSettings/cbCommType", "the link types"},
    {"fCommSettings/cbModems", "the modem names the system lists"},
    {"fDialing/lb1", "the lines of one dial, the program's texts with the modem's answers"},
    {"fLcr/cbNetwork", "the label texts with the network IDs, filled anew from their bytes each time the "
                       "dialog opens (a modal dialog: no switch while it shows)"},
};

// The window's and the control's names: a control name alone is not unique
// (several dialogs have an "edName").
QString pathOf(const QWidget* control)
{
    return control->window()->objectName() + u'/' + control->objectName();
}

// A control that shows text as its content: an edit, a memo, a list, a list
// view or a drop-down list. The edit inside a spin edit or a drop-down list
// is that control's own.
bool holdsText(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w)) {
        const QWidget* owner = w->parentWidget();
        return !(qobject_cast<const SpinEdit*>(owner) || qobject_cast<const QComboBox*>(owner) ||
                 qobject_cast<const QAbstractSpinBox*>(owner));
    }
    return qobject_cast<const SpinEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QListWidget*>(w) ||
           qobject_cast<const QTreeWidget*>(w) || qobject_cast<const QComboBox*>(w);
}

// The text controls of every window alive, without the 8-bit rule and not
// named among the controls of other text; `named` gets the patterns met.
QStringList unmarkedTextControls(QSet<QString>& named)
{
    QStringList unmarked;
    for (QWidget* w : QApplication::allWidgets()) {
        if (!holdsText(w) || holdsEightBitText(w))
            continue;
        const QString path = pathOf(w);
        bool other = false;
        for (const OtherText& o : kOtherText) {
            const QRegularExpression pattern(
                QRegularExpression::anchoredPattern(QString::fromLatin1(o.controls)));
            if (pattern.match(path).hasMatch()) {
                named.insert(QString::fromLatin1(o.controls));
                other = true;
            }
        }
        if (!other)
            unmarked << path;
    }
    unmarked.sort();
    return unmarked;
}

class EightBitMarks : public ProgramTest
{
};

TEST_F(EightBitMarks, EveryControlOfGatewayOrFileTextCarriesTheRule)
{
    QSet<QString> named;
    const QStringList unmarked = unmarkedTextControls(named);
    EXPECT_TRUE(unmarked.isEmpty()) << "without the 8-bit rule:\n" << unmarked.join(u'\n').toStdString();
    for (const OtherText& o : kOtherText)
        EXPECT_TRUE(named.contains(QString::fromLatin1(o.controls))) << "no control " << o.controls;
}

// The check finds an edit added without the rule.
TEST_F(EightBitMarks, AnEditAddedWithoutTheRuleIsFound)
{
    auto* added = new QLineEdit(program->mainWindow().page(32));
    added->setObjectName("edAddedLater");
    QSet<QString> named;
    const QStringList unmarked = unmarkedTextControls(named);
    EXPECT_TRUE(unmarked.contains(pathOf(added))) << unmarked.join(u'\n').toStdString();
    holdEightBitText(added, {});
    EXPECT_FALSE(unmarkedTextControls(named).contains(pathOf(added)));
}

} // namespace
