/*
 * Moves the Basic settings between the page's controls, the gateway and the shared parameter
 * record. The constructor registers the fields, lays them out and then looks the controls up by
 * name; the other methods rely on those pointers. A gateway load parses three listings into the
 * controls and, once all have succeeded, copies the controls to the record. A gateway save builds
 * its commands from the controls, not from the record. Registered fields reach the record through
 * PageFields, while option bits, sliders, the Sierra choice, holidays and tones are copied by
 * hand, so a new value of that kind needs a line in both basicSaveFile and basicLoadFile.
 */
#include "pages/gsm/basicpage.h"

#include "link/commandtext.h"
#include "link/link.h"
#include "link/okanswer.h"
#include "link/parsers.h"
#include "pages/interface/pageexchange.h"
#include "pages/interface/pagehost.h"
#include "pages/interface/pagemessages.h"
#include "pages/valuedialogs/frequenciesdialog.h"
#include "params/basicgsmcodes.h"
#include "params/basiclisting.h"
#include "params/paramstate.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/spinedit.h"
#include "widgets/spinrangetie.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace rz
{

// The field table. The constructor registers it before layOut, because the controls are built from
// it and later found by the names it holds.
QList<Field> basicFields();

namespace
{

// These lines name the section an exchange belongs to, and some serve both directions:
// kToneDetection goes with AT&VI on load and with AT%I40 and AT%I41 on save.
const QByteArray kAll = "Basic settings - All parametres\n";
const QByteArray kSmsText = "Basic settings - Text of SMS\n";
const QByteArray kToneDetection = "Basic settings - GSM tone detection\n";
const QByteArray kHolidays = "Basic settings - Holiday list\n";
const QByteArray kSmsSetting = "Basic settings - text for SMS at no answer\n";

// Index of the label that basicGateValid shows for a text over the length limit.
constexpr int kSmsTooLong = 1060;

} // namespace

// Handed to the ConfigPage base by the constructor. It uses kAll, which must stay defined above
// it, since objects of one source file are initialised in the order of their definitions.
const PageDescription kBasicPage{.topic = 32,
                                 .labelStep = 14,
                                 .dirtyIndex = DirtyBasic,
                                 .mask = MaskBasic,
                                 .buttonPrefix = "Basic",
                                 .checkBeforeGate = true,
                                 .checkBeforeFile = true,
                                 .sectionLine = kAll,
                                 .order = pageorder::basic};

// The order is fixed: fields are registered, layOut creates the controls, get finds them by name,
// and only then can signals be connected and captions set.
BasicPage::BasicPage(PageHost& host, QWidget* parent) : ConfigPage(host, kBasicPage, parent)
{
    setObjectName(QStringLiteral("pBasic"));
    fields().add(basicFields());
    PageFields& f = fields();
    layOut();
    seBasicCall_ = f.get<SpinEdit>("seBasicCall");
    seBasicMin_ = f.get<SpinEdit>("seBasicMin");
    seBasicMax_ = f.get<SpinEdit>("seBasicMax");
    seBasicWait_ = f.get<SpinEdit>("seBasicWait");
    seBasicTimeoutToGsm_ = f.get<SpinEdit>("seBasicTimeoutToGsm");
    seBasicDelay_ = f.get<SpinEdit>("seBasicDelay");
    seBasicDuration_ = f.get<SpinEdit>("seBasicDuration");
    seBasicTimeout_ = f.get<SpinEdit>("seBasicTimeout");
    seBasicDtmf_ = f.get<SpinEdit>("seBasicDtmf");
    cbBasicSim_ = f.get<QComboBox>("cbBasicSim");
    cbBasicRecSms_ = f.get<QComboBox>("cbBasicRecSms");
    cbBasicDial_ = f.get<QComboBox>("cbBasicDial");
    cbBasicRing_ = f.get<QComboBox>("cbBasicRing");
    cbBasicGenerate_ = f.get<QComboBox>("cbBasicGenerate");
    cbBasicVoice_ = f.get<QComboBox>("cbBasicVoice");
    cbBasicVoiceWavecomBand_ = f.get<QComboBox>("cbBasicVoiceWavecomBand");
    cbBasicUse_ = f.get<QComboBox>("cbBasicUse");
    cbBasicSiemens_ = f.get<QCheckBox>("cbBasicSiemens");
    cbBasicDisable_ = f.get<QCheckBox>("cbBasicDisable");
    cbBasicInit_ = f.get<QCheckBox>("cbBasicInit");
    cbBasicTerminationGsm_ = f.get<QCheckBox>("cbBasicTerminationGsm");
    edBasicSms_ = f.get<QLineEdit>("edBasicSms");

    connect(seBasicMin_, &SpinEdit::textChanged, this, &BasicPage::seBasicMinChange);
    connect(seBasicMax_, &SpinEdit::textChanged, this, &BasicPage::seBasicMaxChange);
    // Keeps the minimum from passing the maximum while the operator edits. Loads set both fields
    // one after the other and call putRangeInOrder afterwards.
    tieSpinRange(seBasicMin_, seBasicMax_);
    // A field the check painted red takes the window colour again once it holds text.
    for (SpinEdit* field : {seBasicMin_, seBasicMax_, seBasicWait_, seBasicDelay_, seBasicDuration_,
                            seBasicTimeout_, seBasicDtmf_}) {
        // The lambda copies the pointer, because the loop variable is gone when the signal fires.
        // The fields listed are those basicValid tests for digits; a field added there needs its
        // place here too, or its red stays after a correction.
        connect(field, &SpinEdit::textChanged, this, [field](const QString& text) {
            if (!text.isEmpty())
                paintWindowColour(field->lineEdit());
        });
    }
    // Clears the red on each change, even to an empty text, because basicValid does not demand a
    // text in this field.
    connect(edBasicSms_, &QLineEdit::textChanged, this, [this] { paintWindowColour(edBasicSms_); });
    // Comes last, since it writes to the boxes, labels, buttons and input window made in layOut,
    // and reads captions from them.
    applyLabels(host_.labels());
}

// Creates the boxes and stacks them in one scrolled column. Neither the field pointers nor the
// labels may be used before this has run.
void BasicPage::layOut()
{
    auto* content = new QWidget;
    // Creates the registered controls. placeRows and the control lookups in buildVoiceBoxes go by
    // name, so this has to come before them.
    fields().build(content);
    PageFields& f = fields();
    auto* column = new QVBoxLayout(content);

    auto box = [content](const char* name) {
        auto* b = new QGroupBox(content);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    dialledDigitsBox_ = box("gbBasic3");
    f.placeRows(new QGridLayout(dialledDigitsBox_), {"seBasicMin", "seBasicMax", "seBasicWait"});
    callTimesBox_ = box("gbBasic7");
    f.placeRows(new QGridLayout(callTimesBox_), {"seBasicCall", "seBasicTimeoutToGsm"});
    smsBox_ = box("gbBasic9");
    f.placeRows(new QGridLayout(smsBox_), {"cbBasicSim", "edBasicSms", "cbBasicDisable", "cbBasicRecSms"});
    signallingToneBox_ = box("gbBasic12");
    f.placeRows(new QGridLayout(signallingToneBox_), {"cbBasicDial", "cbBasicRing", "cbBasicGenerate"});
    motorolaBox_ = box("gbBasic10");
    f.placeRows(new QGridLayout(motorolaBox_), {"seBasicDelay", "seBasicDuration", "seBasicTimeout"});
    dtmfBox_ = box("gbBasic14");
    f.placeRows(new QGridLayout(dtmfBox_), {"seBasicDtmf"});
    // This list sets the order on the page, which differs from the order of creation: the
    // signalling tones stand above the SMS box.
    for (QGroupBox* b : {dialledDigitsBox_, callTimesBox_, signallingToneBox_, smsBox_})
        column->addWidget(b);
    column->addWidget(buildVoiceBoxes());
    column->addWidget(motorolaBox_);
    column->addWidget(dtmfBox_);
    column->addWidget(buildHolidayBox());
    column->addWidget(buildToneBox());
    column->addStretch(1);

    placeScrolled(content);
}

// Makes a volume slider whose values run from 0 to positions - 1 and which starts in the middle: 5
// positions give 0 to 4 starting at 2, and 7 give 0 to 6 starting at 3. The start value is set
// before the signal is connected, so building the page does not mark it changed.
QSlider* BasicPage::track(const char* name, int positions, bool marksChanged, QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setRange(0, positions - 1);
    slider->setValue(positions / 2);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    // The Wavecom tracks have no change handler: moving them marks nothing.
    if (marksChanged)
        connect(slider, &QSlider::valueChanged, this, &BasicPage::markDirty);
    return slider;
}

// Builds the four module boxes from one table, then adds the extra fields of three of them below
// the sliders. The holder has no parent until layOut adds it to the column.
QWidget* BasicPage::buildVoiceBoxes()
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    PageFields& f = fields();
    // One mark stands for each slider position, from left to right: position 2 of five is 0 and
    // position 4 is +5, while position 3 of seven is 0.
    const char* const fiveMarks = "-5      -2.5      0      +2.5      +5";
    const char* const sevenMarks = "-6     -4     -2     0     +2     +4     +6";
    // One row per module box. The pointers to members let a single loop fill separately named
    // fields, so each row must point at its own box and sliders.
    struct Make {
        const char* box;
        QGroupBox** boxMember;
        const char* tran;
        const char* rec;
        QSlider** tranMember;
        QSlider** recMember;
        int positions;
        bool marksChanged;
        const char* marks;
    };
    // The position counts belong with the volume scales in basicSave: seven steps for Wavecom,
    // five for the others. Changing one without the other would send a wrong code for a slider
    // position.
    const Make makes[] = {
        {"gbBasic5", &siemensBox_, "tbBasicTran", "tbBasicRec", &siemensTransmit_, &siemensReceive_, 5, true,
         fiveMarks},
        {"gbBasic6", &wavecomBox_, "tbBasicTran2", "tbBasicRec2", &wavecomTransmit_, &wavecomReceive_, 7,
         false, sevenMarks},
        {"gbBasic8", &ericssonBox_, "tbBasicTran3", "tbBasicRec3", &ericssonTransmit_, &ericssonReceive_, 5,
         true, fiveMarks},
        {"gbBasic4", &sierraBox_, "tbBasicTran4", "tbBasicRec4", &sierraTransmit_, &sierraReceive_, 5, true,
         fiveMarks},
    };
    // The count of 4 is tied to the rows of the table and to the size of the two label arrays.
    // Object names count from 1, so index 0 gives lbBasicTran1.
    for (int i = 0; i < 4; ++i) {
        const Make& m = makes[i];
        auto* b = new QGroupBox(holder);
        b->setObjectName(QString::fromLatin1(m.box));
        *m.boxMember = b;
        auto* grid = new QGridLayout(b);
        lbBasicTran_[i] = new QLabel(b);
        lbBasicTran_[i]->setObjectName(QStringLiteral("lbBasicTran%1").arg(i + 1));
        lbBasicRec_[i] = new QLabel(b);
        lbBasicRec_[i]->setObjectName(QStringLiteral("lbBasicRec%1").arg(i + 1));
        *m.tranMember = track(m.tran, m.positions, m.marksChanged, b);
        *m.recMember = track(m.rec, m.positions, m.marksChanged, b);
        grid->addWidget(lbBasicTran_[i], 0, 0);
        grid->addWidget(*m.tranMember, 0, 1);
        grid->addWidget(new QLabel(QString::fromLatin1(m.marks), b), 1, 1);
        grid->addWidget(lbBasicRec_[i], 2, 0);
        grid->addWidget(*m.recMember, 2, 1);
        grid->addWidget(new QLabel(QString::fromLatin1(m.marks), b), 3, 1);
        column->addWidget(b);
    }
    // The loop has used grid rows 0 to 3 for two sliders and their marks, so the extra fields
    // start at row 4.
    int row = 4;
    // The cast holds because the loop above gave each of these boxes a QGridLayout.
    QGridLayout* siemens = static_cast<QGridLayout*>(siemensBox_->layout());
    siemens->addWidget(f.control("cbBasicSiemens"), row, 0, 1, 2);
    siemens->addWidget(f.control("cbBasicTerminationGsm"), row + 1, 0, 1, 2);
    f.placeRows(static_cast<QGridLayout*>(wavecomBox_->layout()), {"cbBasicVoice", "cbBasicVoiceWavecomBand"},
                row);
    f.placeRows(static_cast<QGridLayout*>(sierraBox_->layout()),
                {"cbBasicUse", "cbBasicSearch", "cbBasicInit"}, row);
    // The search priority follows from the chosen networks; it stays hidden.
    f.control("cbBasicSearch")->hide();
    // The caption is a widget of its own and would stay visible if only the control were hidden.
    f.captionLabel("cbBasicSearch")->hide();
    return holder;
}

// --- gateway ---------------------------------------------------------------------------------------------

QList<QByteArray> BasicPage::unsendableValues() const
{
    // Adds to the base class's list and tests the SMS text by the same fitsCommand rule as
    // basicValid and basicSave. Length alone is handled in basicGateValid.
    QList<QByteArray> lines = ConfigPage::unsendableValues();
    refuseUnfit(lines, fitsCommand(fromUi(edBasicSms_->text()), {}), kSmsSetting);
    return lines;
}

// Returns a reference into the shared parameters, so what basicLoad hands on stays available after
// its exchange object is gone.
QByteArray& BasicPage::answerCacheV0()
{
    return host_.params().answerCacheV0;
}

// Reads three listings in turn and stops at the first that fails. The controls then keep what
// earlier listings filled in, but the record is untouched, because it is written only at the end.
bool BasicPage::basicLoad()
{
    PageExchange exchange(host_);
    if (!exchange.listing("AT&V0\r\n", kAll))
        return false;
    // For the Groups assignment load.
    exchange.handOnAnswer(answerCacheV0());
    // Parse errors do not stop the load: what could be read is shown, and the errors are added to
    // those already gathered.
    QByteArray errors;
    showListing(readBasicListing(exchange.answer(), errors));
    host_.params().sectionErrors += errors;

    if (!exchange.listing("AT&V\r\n", kSmsText))
        return false;
    edBasicSms_->setText(toUi(valueAfterKey("S85=", exchange.answer())));

    if (!exchange.listing("AT&VI\r\n", kToneDetection))
        return false;
    const ToneDetection tones = readToneDetection(exchange.answer());
    const auto& fq = tones.frequencies;
    // The four slot frequencies are set before the sequence that refers to them, in the same order
    // as in basicLoadFile.
    setBasicFrequencies(fq[0], fq[1], fq[2], fq[3]);
    showBasicFqSeq(fq[0], fq[1], fq[2], fq[3], tones.sequence);

    // Copies the controls to the record, so that the record agrees with what the gateway has just
    // reported.
    basicSaveFile();
    return true;
}

// Puts a parsed listing on the page. Values held as optional leave their control alone when
// absent; the others are always written.
void BasicPage::showListing(const BasicListing& l)
{
    seBasicCall_->setText(toUi(l.callDelay));
    seBasicMin_->setText(toUi(l.minDigits));
    seBasicMax_->setText(toUi(l.maxDigits));
    // Has to follow both setText calls; with only one of them new, the pair could be swapped
    // against an old value.
    putRangeInOrder(seBasicMin_, seBasicMax_);
    seBasicWait_->setText(toUi(l.digitWait));
    seBasicTimeoutToGsm_->setValue(l.ringTimeoutToGsm);
    // When the option value is absent, the choices built from it go back to off, except for the
    // SMS store.
    if (l.gsmOptions) {
        setOptionBits(*l.gsmOptions);
    } else {
        // The SMS store keeps its choice.
        cbBasicSim_->setCurrentIndex(0);
        for (QCheckBox* box : {cbBasicSiemens_, cbBasicDisable_, cbBasicInit_, cbBasicTerminationGsm_})
            box->setChecked(false);
    }
    cbBasicDial_->setCurrentIndex(l.dialTone);
    cbBasicRing_->setCurrentIndex(l.ringTone);
    cbBasicGenerate_->setCurrentIndex(l.disconnectToneItem);
    // Moves a slider only if the listing held a position for it; otherwise the slider stays where
    // it was.
    auto place = [](QSlider* slider, const std::optional<int>& position) {
        if (position)
            slider->setValue(*position);
    };
    place(siemensTransmit_, l.siemensTx);
    place(siemensReceive_, l.siemensRx);
    if (l.wavecomEcho)
        cbBasicVoice_->setCurrentIndex(*l.wavecomEcho);
    place(wavecomTransmit_, l.wavecomTx);
    place(wavecomReceive_, l.wavecomRx);
    if (l.wavecomBandItem)
        cbBasicVoiceWavecomBand_->setCurrentIndex(*l.wavecomBandItem);
    place(ericssonTransmit_, l.ericssonTx);
    place(ericssonReceive_, l.ericssonRx);
    place(sierraTransmit_, l.sierraTx);
    place(sierraReceive_, l.sierraRx);
    cbBasicUse_->setCurrentIndex(l.sierraItem);
    seBasicDelay_->setValue(l.motorolaDelay);
    seBasicDuration_->setValue(l.motorolaDuration);
    seBasicTimeout_->setValue(l.motorolaTimeout);
    // Emptied first, so that a repeated load replaces the holidays instead of adding them a second
    // time.
    lbBasicHolidays_->clear();
    for (const QByteArray& holiday : l.holidays)
        lbBasicHolidays_->addItem(toUi(holiday));
    seBasicDtmf_->setValue(l.dtmfDelay);
}

// Sends every section in turn. A failed exchange adds an error line and the next command still
// goes out, so the return value is true whatever happened; the outcome is in the error lines.
bool BasicPage::basicSave()
{
    PageExchange exchange(host_);
    // Inline exchanges: a short write and a missing "OK" each give a line.
    auto inlineExchange = [&exchange](const QByteArray& command, const QByteArray& shortWrite,
                                      const QByteArray& noOk) {
        // The answer is judged only after a complete write, so one command gives at most one error
        // line here.
        if (!exchange.writeAndRead(command))
            exchange.appendError(shortWrite);
        else if (!isOkAnswer(exchange.answer()))
            exchange.appendError(noOk);
    };
    auto number = [](int value) { return QByteArray::number(value); };
    // Joins numbers with commas and no spaces: 2, 0 and 4 become "2,0,4". The order of the
    // arguments is the order in the command, so it must not be rearranged.
    auto list = [&number](std::initializer_list<int> values) {
        QList<QByteArray> items;
        for (int value : values)
            items.append(number(value));
        return items.join(',');
    };

    // Five values go out in one command. With 0, 3, 9, 5 and 30 in the fields it reads
    // AT%G08=0,3,9,5,30. Here the short write and the missing OK have different lines; the later
    // inline commands use one line for both.
    inlineExchange("AT%G08=" +
                       list({seBasicCall_->value(), seBasicMin_->value(), seBasicMax_->value(),
                             seBasicWait_->value(), seBasicTimeoutToGsm_->value()}) +
                       "\r\n",
                   "Basic settings - Call delay, min numbers to VOIP, max numbers to Voip, wait for next "
                   "digit, Timeout for ringing to GSM\n",
                   "Basic settings - Call delay, min numbers to VOIP, Timeout for ringing to GSM\n");
    const QByteArray tones = "Basic settings - SIM card number, dial tone, ring tone\n";
    // The first value packs six page options into one number. The disconnect tone is sent as a
    // code worked out from its list position, unlike the dial and ring tones, whose positions are
    // sent as they are.
    inlineExchange("AT%G09=" +
                       list({optionBits(), cbBasicDial_->currentIndex(), cbBasicRing_->currentIndex(),
                             disconnectToneCode(cbBasicGenerate_->currentIndex())}) +
                       "\r\n",
                   tones, tones);
    // The scale must match the number of positions its slider was built with in buildVoiceBoxes.
    const auto five = VolumeScale::FiveSteps;
    const auto seven = VolumeScale::SevenSteps;
    const QByteArray siemens = "Basic settings - Siemens modules parametres\n";
    // Sliders hold positions, not gateway values, so each is turned into a code on the way out.
    inlineExchange("AT%G02=" +
                       list({2, volumeCode(siemensTransmit_->value(), five),
                             volumeCode(siemensReceive_->value(), five)}) +
                       "\r\n",
                   siemens, siemens);
    const QByteArray wavecom = "Basic settings - Wavecom modules parametres\n";
    inlineExchange("AT%G04=" +
                       list({cbBasicVoice_->currentIndex(), volumeCode(wavecomTransmit_->value(), seven),
                             volumeCode(wavecomReceive_->value(), seven),
                             wavecomBandCode(cbBasicVoiceWavecomBand_->currentIndex())}) +
                       "\r\n",
                   wavecom, wavecom);
    // The list is split by position: the first register starts at entry 0, the second at entry
    // holidaysPerRegister. Both commands are sent even if the list is short or empty.
    const QList<QByteArray> holidays = holidayTexts();
    exchange.retried("AT%G06=" + holidayRegisterValue(holidays, 0) + "\r\n", kHolidays);
    exchange.retried("AT%G07=" + holidayRegisterValue(holidays, holidaysPerRegister) + "\r\n", kHolidays);
    const QByteArray ericsson = "Basic settings - Sony Ericsson parametres\n";
    inlineExchange("AT%G01=" +
                       list({2, volumeCode(ericssonTransmit_->value(), five),
                             volumeCode(ericssonReceive_->value(), five)}) +
                       "\r\n",
                   ericsson, ericsson);
    exchange.retried(
        "AT%G03=" + list({seBasicDelay_->value(), seBasicDuration_->value(), seBasicTimeout_->value()}) +
            "\r\n",
        "Basic settings - settings for 3G motorola phones\n");
    // A text that would break or overflow the command line is not sent.
    const QByteArray sms = fromUi(edBasicSms_->text());
    // The length is counted in encoded bytes, and a text of exactly maxSmsTextLength still goes
    // out. A refused text costs only this command; the error line is added and the remaining
    // sections are sent.
    if (sms.size() <= maxSmsTextLength && fitsCommand(sms, {}))
        exchange.retried("AT%S85=" + sms + "\r\n", kSmsSetting);
    else
        exchange.appendError(kSmsSetting);
    exchange.retried("AT%G05=" + number(seBasicDtmf_->value()) + "\r\n",
                     "Basic settings - delay of DTMF numbers\n");
    // One list choice stands for two gateway values, the network mode and the search order, which
    // close the command below.
    const SierraNetworks sierra = sierraNetworksOf(cbBasicUse_->currentIndex());
    exchange.retried(
        "AT%G103=" +
            list({0, volumeCode(sierraTransmit_->value(), five), volumeCode(sierraReceive_->value(), five),
                  sierra.networkMode, sierra.searchOrder}) +
            "\r\n",
        "Basic settings - settings for 3G sierra phones\n");
    // Tone detection takes two commands: the four slot frequencies first, then the sequence as
    // letters.
    exchange.retried("AT%I40=" +
                         list({seBasicFq_[0]->value(), seBasicFq_[1]->value(), seBasicFq_[2]->value(),
                               seBasicFq_[3]->value()}) +
                         "\r\n",
                     kToneDetection);
    exchange.retried("AT%I41=" + sequenceLetters() + "\r\n", kToneDetection);
    return true;
}

// Goes on after the first problem, so that all wrong fields turn red in one pass.
bool BasicPage::basicValid()
{
    bool valid = true;
    for (SpinEdit* field : {seBasicMin_, seBasicMax_, seBasicWait_, seBasicDelay_, seBasicDuration_,
                            seBasicTimeout_, seBasicDtmf_}) {
        const QByteArray text = fromUi(field->text());
        // The text is tested, not value(), because a spin field can show an empty or partly typed
        // text that its number does not reveal.
        if (text.isEmpty() || !isAllDigits(text)) {
            paintRed(field->lineEdit());
            valid = false;
        }
    }
    // An unfit SMS text also gets a message, while the number fields are only painted.
    if (!fitsCommand(fromUi(edBasicSms_->text()), {})) {
        paintRed(edBasicSms_);
        addCheckProblem(host_.labels()[pagelabel::ControlCharacter]);
        valid = false;
    }
    return valid;
}

// Adds the length limit to the checks of basicValid. A text of exactly maxSmsTextLength bytes
// passes and one byte more is refused.
bool BasicPage::basicGateValid()
{
    // Only the command line is too short for a long text; the file holds it.
    // A text the page check refused shows that problem alone.
    const QByteArray sms = fromUi(edBasicSms_->text());
    // A text that fails fitsCommand returns true here because basicValid reports it already;
    // returning false would show a second problem for the same field.
    if (sms.size() <= maxSmsTextLength || !fitsCommand(sms, {}))
        return true;
    paintRed(edBasicSms_);
    addCheckProblem(labelOrDefault(host_.labels()[kSmsTooLong],
                                   "The SMS text is longer than 118 characters and does not fit the "
                                   "gateway's command."));
    return false;
}

// --- record ----------------------------------------------------------------------------------------------

int BasicPage::optionBits() const
{
    // Starts from zero, so only the six options below can appear in the result. It must name the
    // same bits as setOptionBits, or an option would be lost between load and save. A list sets
    // its bit at index 1 only; index 0 and no choice (-1) leave it clear.
    int bits = 0;
    if (cbBasicSim_->currentIndex() == 1)
        bits |= gsmoption::Scid;
    if (cbBasicSiemens_->isChecked())
        bits |= gsmoption::SiemensTone;
    if (cbBasicDisable_->isChecked())
        bits |= gsmoption::DisableClip;
    if (cbBasicInit_->isChecked())
        bits |= gsmoption::InitAfterCall;
    if (cbBasicRecSms_->currentIndex() == 1)
        bits |= gsmoption::SmsToModule;
    if (cbBasicTerminationGsm_->isChecked())
        bits |= gsmoption::TerminateByShup;
    return bits;
}

// The reverse of optionBits, used for the gateway listing and for the record. Each option is
// written whether its bit is set or not, so nothing of the former state remains.
void BasicPage::setOptionBits(int bits)
{
    cbBasicDisable_->setChecked(bits & gsmoption::DisableClip);
    // The & binds tighter than the ?:, so the bit is tested first and then picks item 1 or 0.
    cbBasicSim_->setCurrentIndex(bits & gsmoption::Scid ? 1 : 0);
    cbBasicInit_->setChecked(bits & gsmoption::InitAfterCall);
    cbBasicRecSms_->setCurrentIndex(bits & gsmoption::SmsToModule ? 1 : 0);
    cbBasicSiemens_->setChecked(bits & gsmoption::SiemensTone);
    cbBasicTerminationGsm_->setChecked(bits & gsmoption::TerminateByShup);
}

// Copies the page to the record. PageFields handles the registered fields; what follows are values
// that need packing, conversion or a loop.
void BasicPage::basicSaveFile()
{
    ParamState& state = host_.params();
    fields().pageToRecord(state);
    BasicRecord& b = state.parametres.basic;
    b.gsmOptions = optionBits();
    // Volumes are stored as slider positions, not as the codes basicSave sends: the middle of a
    // five-step slider is stored as 2.
    b.siemensTransmitVolume = siemensTransmit_->value();
    b.siemensReceiveVolume = siemensReceive_->value();
    b.wavecomTransmitVolume = wavecomTransmit_->value();
    b.wavecomReceiveVolume = wavecomReceive_->value();
    b.ericssonTransmitVolume = ericssonTransmit_->value();
    b.ericssonReceiveVolume = ericssonReceive_->value();
    b.sierraTransmitVolume = sierraTransmit_->value();
    b.sierraReceiveVolume = sierraReceive_->value();
    const SierraNetworks sierra = sierraNetworksOf(cbBasicUse_->currentIndex());
    // Code 2 holds the network mode and code 1 the search order. basicLoadFile passes them to
    // sierraItemOf in the same pairing, so both places must change together.
    b.sierraNetworkCode2 = sierra.networkMode;
    b.sierraNetworkCode1 = sierra.searchOrder;
    const QList<QByteArray> holidays = holidayTexts();
    // Entries past maxHolidays are not stored. Slots beyond the new count keep their old text, so
    // readers must go by holidayCount.
    b.holidayCount = int(std::min<qsizetype>(holidays.size(), maxHolidays));
    for (int i = 0; i < b.holidayCount; ++i)
        b.holidays[i] = holidays[i];
    for (int slot = 0; slot < toneSlots; ++slot)
        b.toneFrequencies[slot] = seBasicFq_[slot]->value();
    b.toneSequence = sequenceLetters();
}

// The reverse of basicSaveFile: fills the controls from the record without talking to the gateway.
void BasicPage::basicLoadFile()
{
    ParamState& state = host_.params();
    fields().recordToPage(state);
    // The record's minimum and maximum arrive as separate fields, so they are put in order once
    // both are in.
    putRangeInOrder(seBasicMin_, seBasicMax_);
    const BasicRecord& b = state.parametres.basic;
    setOptionBits(b.gsmOptions);
    siemensTransmit_->setValue(b.siemensTransmitVolume);
    siemensReceive_->setValue(b.siemensReceiveVolume);
    wavecomTransmit_->setValue(b.wavecomTransmitVolume);
    wavecomReceive_->setValue(b.wavecomReceiveVolume);
    ericssonTransmit_->setValue(b.ericssonTransmitVolume);
    ericssonReceive_->setValue(b.ericssonReceiveVolume);
    sierraTransmit_->setValue(b.sierraTransmitVolume);
    sierraReceive_->setValue(b.sierraReceiveVolume);
    // Turns the two stored codes back into the single list choice they came from.
    cbBasicUse_->setCurrentIndex(sierraItemOf(b.sierraNetworkCode2, b.sierraNetworkCode1));
    lbBasicHolidays_->clear();
    // The count comes from the record and is limited before it is used as an index: -1 shows no
    // holiday, and a count above maxHolidays shows maxHolidays.
    for (int i = 0; i < std::clamp(b.holidayCount, 0, maxHolidays); ++i)
        lbBasicHolidays_->addItem(toUi(b.holidays[i]));
    const auto& fq = b.toneFrequencies;
    setBasicFrequencies(fq[0], fq[1], fq[2], fq[3]);
    showBasicFqSeq(fq[0], fq[1], fq[2], fq[3], b.toneSequence);
    cbBasicFqCheckBoxes();
}

// --- field rules -----------------------------------------------------------------------------------------

// The minimum never above the maximum is the operator's rule (tieSpinRange);
// a load puts both in and then orders them.
void BasicPage::seBasicMinChange()
{
    // A field is briefly empty while a number is retyped; that alone does not mark the page, but
    // the next digit does.
    if (!seBasicMin_->text().isEmpty())
        markDirty();
}

// Follows the same rule as seBasicMinChange: emptying the field marks nothing.
void BasicPage::seBasicMaxChange()
{
    if (!seBasicMax_->text().isEmpty())
        markDirty();
}

// --- texts -----------------------------------------------------------------------------------------------

void BasicPage::applyLabels(const Labels& labels)
{
    // The Sierra captions keep the text they show when the language lacks
    // their label, not the built-in one.
    PageFields& f = fields();
    QLabel* lbBasicUse = f.captionLabel("cbBasicUse");
    QLabel* lbBasicSearch = f.captionLabel("cbBasicSearch");
    // Copies of the present captions, taken before the base class call below overwrites them. The
    // indices 0, 1 and 2 go with labels 695, 696 and 697.
    const QString shown[] = {lbBasicUse->text(), lbBasicSearch->text(), cbBasicInit_->text()};
    ConfigPage::applyLabels(labels);
    if (labels[695].isEmpty())
        lbBasicUse->setText(shown[0]);
    if (labels[696].isEmpty())
        lbBasicSearch->setText(shown[1]);
    if (labels[697].isEmpty())
        cbBasicInit_->setText(shown[2]);
    // With label 694 missing, a title already shown stays as it is; the built-in one is used only
    // while the box has none, as on the first call from the constructor.
    if (!labels[694].isEmpty() || sierraBox_->title().isEmpty())
        sierraBox_->setTitle(uiLabel(labels, 694, QStringLiteral("Sierra wireless modules settings :")));
    // Sets a box title from the label table, with the built-in text as the fallback.
    auto title = [&labels](QGroupBox* box, int label, const char* builtIn) {
        box->setTitle(uiLabel(labels, label, QString::fromUtf8(builtIn)));
    };
    title(holidaysBox_, 290, "Holiday list : ");
    // Labels 91, 93 and 94 serve the holiday buttons and the tone buttons alike, so a changed text
    // shows in both places.
    sbBasicAdd_->setText(uiLabel(labels, 91, QStringLiteral("Add")));
    sbBasicRemove_->setText(uiLabel(labels, 93, QStringLiteral("Remove")));
    sbBasicRemoveAll_->setText(uiLabel(labels, 94, QStringLiteral("Remove all")));
    sbBasicFAdd_->setText(uiLabel(labels, 91, QStringLiteral("Add")));
    sbBasicFRemove_->setText(uiLabel(labels, 93, QStringLiteral("Remove")));
    sbBasicFRemoveAll_->setText(uiLabel(labels, 94, QStringLiteral("Remove all")));
    title(dialledDigitsBox_, 797, "Number of digits dialled from ISDN/VoIP");
    title(siemensBox_, 483, "Voice parametres of Siemens GSM modules : ");
    title(wavecomBox_, 484, "Voice parametres of wavecom GSM modules : ");
    // The four module boxes share the same two captions, in the index order of the table in
    // buildVoiceBoxes.
    for (int i = 0; i < 4; ++i) {
        lbBasicTran_[i]->setText(uiLabel(labels, 485, QStringLiteral("Transmission vol. : ")));
        lbBasicRec_[i]->setText(uiLabel(labels, 486, QStringLiteral("Reception vol. : ")));
    }
    title(ericssonBox_, 614, "Voice parametres of Ericsson GSM modules : ");
    title(dtmfBox_, 615, "DTMF numbers :");
    title(motorolaBox_, 618, "Settings for 3G Motorola phones :");
    title(signallingToneBox_, 622, "Signalling tone :");
    title(gbBasicGsmTone_, 825, "GSM tone detection");
    lbBasicFEnable_->setText(uiLabel(labels, 826, QStringLiteral("Enable")));
    lbBasicFFrequency_->setText(uiLabel(labels, 827, QStringLiteral("Frequency")));
    lbBasicFSequence_->setText(uiLabel(labels, 828, QStringLiteral("Sequence")));
    // The input window is kept between uses, so a change of language has to reach it here.
    holidayDialog_->setWindowTitle(uiLabel(labels, 305, QStringLiteral("Holiday")));
    holidayPrompt_->setText(uiLabel(labels, 306, QStringLiteral("Day and month :")));
    // The picker is titled by this page's frequency caption.
    if (FrequenciesDialog* picker = host_.frequencies())
        picker->setFrequencyLabel(lbBasicFFrequency_->text());
}

} // namespace rz
