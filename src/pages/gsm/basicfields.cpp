/*
 * Describes the controls of the basic GSM settings as a list of Field values, one for each spin
 * box, combo box, edit or check box. An entry starts from the control's name and its range, items
 * or text, then chains on a caption and, for values that need no special rule, the BasicRecord
 * member to copy. Entries without copies(), such as cbBasicSim and the check boxes, name no record
 * member, so their values have to be moved elsewhere. The list is built anew on each call and
 * shares no state.
 */
#include "pages/gsm/basicpage.h"
#include "params/basicgsmcodes.h"
#include "params/paramstate.h"

namespace rz
{

namespace
{

// Joins Parametres::basic and one BasicRecord member into the path that copies() takes. The type
// is deduced from the member, so numbers and the SMS text use the same helper, and a wrong member
// name fails to compile.
template <typename Value> auto inBasic(Value BasicRecord::*member)
{
    return recordPart(&Parametres::basic, member);
}

// Three combo boxes draw on this list, so an item added, removed or moved here changes them all,
// including the item that codes() picks for a stored value in cbBasicGenerate.
QList<Caption> toneItems()
{
    // The label number is tied to its text, not to the position: English is the fifth item but has
    // label 307, not 302.
    return {{298, QStringLiteral("None"), {}},
            {299, QStringLiteral("European"), {}},
            {300, QStringLiteral("Czech"), {}},
            {301, QStringLiteral("Hungarian"), {}},
            {307, QStringLiteral("English"), {}}};
}

// QLineEdit's own limit: the SMS edit sets none of its own.
constexpr int kNoLengthLimit = 32767;

} // namespace

// The gateway's registers are read and written by the page's own rules
// (items as text, volume codes, option bits, holidays); the fields give the
// controls, their texts, their changed flags and the plain record copies.
QList<Field> basicFields()
{
    QList<Caption> generateItems = toneItems();
    // Added to this copy only, as the sixth item at index 5; the dial and ring tone boxes keep the
    // five tones. Its place has to agree with disconnectToneItem and disconnectToneCode.
    generateItems.append({405, QStringLiteral("Disabled"), {}});
    // The two numbers of a spin are its lowest and highest value, in the unit its caption names:
    // seBasicDelay counts tenths, so 1 to 40 means 0.1 to 4 seconds, and seBasicDtmf counts
    // hundredths, so 1 to 99 means 0.01 to 0.99 seconds. Where codes() is given, its first
    // function turns a stored code into an item and its second turns the item back into a code, so
    // the two must stay inverse to each other.
    return {
        Field::spin("seBasicCall", 0, 10)
            .caption("lbBasicCall", 291, "Call delay [s] : ")
            .copies(inBasic(&BasicRecord::callDelay)),
        Field::spin("seBasicTimeoutToGsm", 0, 120)
            .caption("lbBasicTimeoutToGsm", 861, "Timeout for ringing to GSM [s]")
            .copies(inBasic(&BasicRecord::ringTimeoutToGsm)),
        Field::spin("seBasicMin", 2, 20)
            .caption("lbBasicMin", 292, "Min numbers from VoIP : ")
            .copies(inBasic(&BasicRecord::minDigits)),
        Field::spin("seBasicMax", 2, 20)
            .caption("lbBasicMax", 293, "Max numbers from VoIP : ")
            .copies(inBasic(&BasicRecord::maxDigits)),
        Field::spin("seBasicWait", 0, 20)
            .caption("lbBasicWait", 294, "Wait for next digit [s] : ")
            .copies(inBasic(&BasicRecord::digitWait)),
        Field::combo("cbBasicSim", {{0, QStringLiteral("IMSI"), {}}, {0, QStringLiteral("SCID"), {}}})
            .caption("lbBasicSim", 295, "SIM card number : "),
        Field::edit("edBasicSms", kNoLengthLimit)
            .caption("lbBasicSms", 617, "Text of SMS at no answer :")
            .copies(inBasic(&BasicRecord::noAnswerSmsText)),
        Field::check("cbBasicDisable", {623, QStringLiteral("Disable CLIP from GSM to ISDN"), {}}, false),
        Field::combo("cbBasicRecSms",
                     {{761, QStringLiteral("SIM card"), {}}, {762, QStringLiteral("GSM module"), {}}})
            .caption("lbBasicRecSms", 763, "Received SMS save to :"),
        Field::combo("cbBasicDial", toneItems())
            .caption("lbBasicDial", 296, "Dialtone to NT interface on empty SETUP : ")
            .copies(inBasic(&BasicRecord::dialTone)),
        Field::combo("cbBasicRing", toneItems())
            .caption("lbBasicRing", 297, "Ring tone : ")
            .copies(inBasic(&BasicRecord::ringToneGsm)),
        Field::combo("cbBasicGenerate", generateItems)
            .caption("lbBasicGenerate", 732, "Generate disconnect tone to GSM [s] : ")
            .codes([](int code) -> std::optional<int> { return disconnectToneItem(code); },
                   disconnectToneCode)
            .copies(inBasic(&BasicRecord::disconnectToneToGsm)),
        Field::check("cbBasicSiemens", {487, QStringLiteral("Siemens tone"), {}}, false),
        Field::check("cbBasicTerminationGsm",
                     {872, QStringLiteral("Termination of call to GSM by command AT+SHUP"), {}}, false),
        Field::combo("cbBasicVoice", {{0, QStringLiteral("Off"), {}},
                                      {0, QStringLiteral("Echo 1,1,0,3,10,7"), {}},
                                      {0, QStringLiteral("Echo 1,3,30,8000,256"), {}}})
            .caption("lbBasicEcho", 488, "Echo cancelling : ")
            .copies(inBasic(&BasicRecord::wavecomEcho)),
        // The two bands read the same in every language.
        Field::combo("cbBasicVoiceWavecomBand",
                     {{0, QStringLiteral("850/1900MHz"), {}}, {0, QStringLiteral("900/1800MHz"), {}}})
            .caption("lbBasicVoiceWavecomBand", 901, "Frequency bandwidths :")
            .codes(wavecomBandItem, wavecomBandCode)
            .copies(inBasic(&BasicRecord::wavecomBand)),
        Field::combo("cbBasicUse", {{701, QStringLiteral("Automatically"), {}},
                                    {700, QStringLiteral("only 3G"), {}},
                                    {699, QStringLiteral("only GSM"), {}},
                                    {703, QStringLiteral("3G, then GSM"), {}},
                                    {702, QStringLiteral("GSM, then 3G"), {}}})
            .caption("lbBasicUse", 695, "Use networks :"),
        Field::combo("cbBasicSearch", {{0, QStringLiteral("3G"), {}}, {0, QStringLiteral("GSM"), {}}})
            .caption("lbBasicSearch", 696, "Searching priority :"),
        Field::check("cbBasicInit", {697, QStringLiteral("Init module after call"), {}}, false),
        Field::spin("seBasicDelay", 1, 40)
            .caption("lbBasicDelay", 619, "Delay between hang up and dial (seconds/10) :")
            .copies(inBasic(&BasicRecord::motorolaHangupDelay)),
        Field::spin("seBasicDuration", 0, 10)
            .caption("lbBasicDuration", 620, "Delay between hang up and dial (seconds/10) :")
            .copies(inBasic(&BasicRecord::motorolaKeyDuration)),
        Field::spin("seBasicTimeout", 1, 10)
            .caption("lbBasicTimeout", 621, "Timeout between two dialed digits (seconds/10) : ")
            .copies(inBasic(&BasicRecord::motorolaDigitTimeout)),
        Field::spin("seBasicDtmf", 1, 99)
            .caption("lbBasicDtmf", 616, "Delay [sec/100] :")
            .copies(inBasic(&BasicRecord::dtmfDelay)),
    };
}

} // namespace rz
