/*
 * Declares the controls of the outgoing page as a list of fields, each with its name, limits,
 * caption and key filter. The list is put together in two steps: first the controls that exist
 * once, then four numbered copies of each free-minutes control. Nothing here refers to a record
 * member, and each field carries ownChangeRule, so a new control also needs a handler in the page
 * before its value is stored. No state is kept; each call builds a new list.
 */
#include "pages/gsm/outgoingpage.h"

namespace rz
{

// Every control stores into the shown group or SIM tab through the page's
// own handlers; the framework builds, labels and filters them.
QList<Field> outgoingFields()
{
    // The position in this list is the combo's index: 0 is OFF and 1 to 8 are the SIM cards.
    // Caption number 0 is used for the entries that have only a fixed text.
    QList<Caption> switching{{0, "OFF", {}}};
    for (int sim = 1; sim <= 8; ++sim)
        switching.append({0, "SIM " + QString::number(sim), {}});
    // These four modes follow at indexes 9 to 12. An entry inserted before them would shift their
    // indexes, and with them the meaning of any index already stored.
    switching += QList<Caption>{{793, "By time", {}},
                                {794, "Random", {}},
                                {795, "By time and limit;then SIM 1", {}},
                                {796, "Random and by limit;then SIM 1", {}}};
    // There is no OFF entry here, so SIM 1 sits at index 0 and SIM 8 at index 7, one lower than
    // the same card in the switching list.
    QList<Caption> searched;
    for (int sim = 1; sim <= 8; ++sim)
        searched.append({0, "SIM " + QString::number(sim), {}});

    // Limits follow the quantity where it has natural ones: days of the week run 1 to 7, days of
    // the month 1 to 31, and the day limit ends at 1440, the minutes of 24 hours. Only
    // edOutMaxNumber and edOutSmsNumber are marked required, the mark that outgoingValid asks
    // about through checkRequired. The cbBlockSimTarif checks give a caption number without a text
    // of their own, unlike the other checks.
    QList<Field> fields{
        // The group.
        Field::combo("cbOutSwitching", switching)
            .caption("lbOutMode", 626, "Mode of switching SIM card :")
            .ownChangeRule(),
        Field::combo("cbOutSearched", searched)
            .caption("lbOutLast", 627, "Last searched SIM : (8 - all SIM will be searched)")
            .ownChangeRule(),
        Field::spin("seOutDelayConnect", 0, 20, 0)
            .caption("lbOutDelay", 323, "Delay for CONNECT [s] : ")
            .ownChangeRule(),
        Field::spin("seOutDelayAlerting", 0, 20, 0)
            .caption("lbOutDelayA", 324, "Delay for ALERTING [s] : ")
            .ownChangeRule(),
        Field::spin("seOutDelaySms", 0, 20, 0)
            .caption("lbOutDefault", 327, "Default delay for SMS at no answer [s] : ")
            .ownChangeRule(),
        Field::spin("seOutDayGroup", 0, 100, 0)
            .caption("lbOutDayStats", 326, "Day of deleting stats in groups :")
            .ownChangeRule(),
        Field::combo("cbOutSettings", {{674, "SIM 5-8 is SIM 4", {}}, {675, "SIM 5-8 is SIM 1-4", {}}})
            .caption("lbOutSettings", 632, "SIM settings :")
            .ownChangeRule(),
        Field::combo("cbOutMinute", {{672, "Count of minutes", {}}, {673, "Count of calls", {}}})
            .caption("lbOutMinute", 634, "'Minute' parameter :")
            .ownChangeRule(),
        Field::combo("cbOutCallLength", {{781, "Seconds", {}}, {782, "Minutes", {}}})
            .caption("lbOutCallLength", 780, "Call length counting :")
            .ownChangeRule(),
        Field::check("cbOutDisable", {633, "Disable tone detector", {}}, false).ownChangeRule(),
        Field::check("cbOutGenerateVirtual", {779, "Generate virtual ring tone", {}}, false).ownChangeRule(),
        Field::check("cbOutExceeded", {629, "SIM limit exceeded", {}}, false).ownChangeRule(),
        Field::check("cbOutAnother", {630, "Switch to another SIM", {}}, false).ownChangeRule(),
        Field::check("cbOutBefore", {631, "No ALERTING before CONNECT", {}}, false).ownChangeRule(),
        Field::check("cbBlockSimTarif0", {880, {}, {}}, false).ownChangeRule(),
        Field::check("cbBlockSimTarif1", {881, {}, {}}, false).ownChangeRule(),
        Field::check("cbBlockSimTarif2", {882, {}, {}}, false).ownChangeRule(),
        Field::check("cbBlockSimTarif3", {883, {}, {}}, false).ownChangeRule(),
        Field::check("cbBlockSimTarifSms", {884, {}, {}}, false).ownChangeRule(),
        Field::check("cbBlockSimTarifMon", {885, {}, {}}, false).ownChangeRule(),
        Field::check("cbBlockSimTarifDay", {886, {}, {}}, false).ownChangeRule(),
        // The SIM tab.
        Field::edit("edOutRoaming", 7)
            .caption("lbOutRoaming", 315, "Roaming enabled for network :")
            .filter(KeyFilter::DigitsXCopyPaste)
            .ownChangeRule(),
        Field::combo(
            "cbOutClir",
            {{329, "Factory", {}}, {330, "Disable (CLIP - on)", {}}, {331, "Enable (CLIP - off)", {}}})
            .caption("lbOutClir", 316, "CLIR : ")
            .ownChangeRule(),
        Field::spin("seOutFirst", 1, 250, 1).caption("lbOutFirst", 636, "First count :").ownChangeRule(),
        Field::spin("seOutNext", 1, 250, 1).caption("lbOutNext", 637, "Next count :").ownChangeRule(),
        Field::check("cbOut2Interval", {642, "Use 2nd interval", {}}, false).ownChangeRule(),
        Field::check("cbOutWeekend1", {643, "Enabled for weekend", {}}).ownChangeRule(),
        Field::check("cbOutWeekend5", {643, "Enabled for weekend", {}}).ownChangeRule(),
        // The common limits of the SIM.
        Field::edit("edOutMaxNumber", 32767)
            .caption("lbOutMax", 317, "Max number of called numbers : ")
            .filter(KeyFilter::DigitsCopyPaste)
            .required()
            .ownChangeRule(),
        Field::edit("edOutSmsNumber", 32767)
            .caption("lbOutSms", 318, "SMS messages number : ")
            .filter(KeyFilter::DigitsCopyPaste)
            .required()
            .ownChangeRule(),
        Field::spin("seOutRestore", 0, 100, 1)
            .caption("lbOutRestore", 641, "Day of restore call limit and delete statistics :")
            .ownChangeRule(),
        Field::check("cbOutDayLimit", {774, "Day limit of called minutes :", {}}).ownChangeRule(),
        Field::spin("seOutDayLimit", 0, 1440, 1).ownChangeRule(),
        // The free minutes.
        Field::spin("seOutgoingFDayInWeek", 1, 7, 1)
            .caption("lbOutgoingFDayOfRestore", 833, "Day of restoring free minutes")
            .ownChangeRule(),
        Field::spin("seOutgoingFDayInMonth", 1, 31, 1).ownChangeRule(),
        Field::spin("seOutgoingFEveryWeek", 1, 6, 1)
            .caption("lbOutgoingFWeekOfRestore", 834, "Week of restoring free minutes")
            .ownChangeRule(),
        Field::check("cbOutgoingFEveryWeek", {840, "Every week", {}}, false).ownChangeRule(),
    };
    // Both the edit and its label get the index k in their names, while the four copies share
    // caption 830. Unlike the two number edits of the common limits, these are not required, so an
    // empty value has to be expected by whoever reads them.
    fields += repeated(4, [](int k) {
        return Field::edit(indexed("eOutgoingFFree", k), 32767)
            .caption(indexed("lbOutgoingFFree", k), 830, "Free minutes : ")
            .filter(KeyFilter::DigitsCopyPaste)
            .ownChangeRule();
    });
    // The range starts at 1, so zero transferred minutes cannot be entered here; switching the
    // transfer off is the job of the check box with the same index.
    fields += repeated(4, [](int k) {
        return Field::spin(indexed("seOutgoingFDontTransfer", k), 1, 65535, 1)
            .caption(indexed("lbOutgoingFTransfer", k), 831, "Transferred minutes :")
            .ownChangeRule();
    });
    // These names differ from those of the spins above only in the prefix, cb instead of se. The
    // same k pairs a check box with its spin, so both sets must keep the same count.
    fields += repeated(4, [](int k) {
        return Field::check(indexed("cbOutgoingFDontTransfer", k), {832, "Don't transfer free minutes :", {}},
                            false)
            .ownChangeRule();
    });
    // Zero is allowed here, in contrast to the transferred minutes, and 1200 is the upper limit.
    fields += repeated(4, [](int k) {
        return Field::spin(indexed("seOutgoingFInt", k), 0, 1200, 1)
            .caption(indexed("lbOutgoingFInt", k), 865, "AoC sending interval")
            .ownChangeRule();
    });
    // The copies stand grouped by kind, not by index: four edits, four transfer spins, four check
    // boxes, then four interval spins. Code that needs one complete set should go by the indexed
    // names and not by neighbouring positions.
    return fields;
}

} // namespace rz
