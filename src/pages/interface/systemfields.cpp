/*
 * Describes the fields of the system page as data: control, limits, caption, gateway register,
 * record member and the line reported on an error. SystemPage adds the list to its fields in its
 * constructor and afterwards finds the controls by the names given here. Where a register holds
 * several values, a field names its position in it: S91 has the CDR mode at 0 and the gate ID at
 * 1, X00 the log-out hour, log-in hour and module count at 0 to 2.
 */
#include "pages/interface/systempage.h"
#include "pages/interface/systemregisters.h"
#include "params/paramstate.h"

namespace rz
{

namespace
{

// Reaches through Parametres to one member of its system part, so that a field needs to name just
// the SystemRecord member; the value type is deduced from the member pointer.
template <typename Value> auto inSystem(Value SystemRecord::*member)
{
    return recordPart(&Parametres::system, member);
}

// The position in the list is what the combo box works with, and the CDR field turns it into the
// gateway's code and back with cdrItemToCode and cdrCodeToItem. Reordering the texts means
// changing those two as well.
QList<Caption> cdrItems()
{
    const char* const texts[] = {"None",
                                 "Successful Outgoing",
                                 "Successful Incoming",
                                 "All successful",
                                 "All outgoing",
                                 "All incoming",
                                 "All"};
    QList<Caption> items;
    // Labels are consecutive, from 255 for None up to 261 for All. The bound must match the number
    // of texts.
    for (int i = 0; i < 7; ++i)
        items.append({255 + i, QString::fromLatin1(texts[i]), {}});
    return items;
}

QList<Caption> simItems()
{
    QList<Caption> items{{581, QStringLiteral("According to GSM groups"), {}}};
    // The slots share label 582 and differ in the suffix, so the index equals the slot number:
    // item 3 reads "SIM cards in slot 3", while item 0 goes by the groups.
    for (int slot = 1; slot <= 8; ++slot)
        items.append({582, QStringLiteral("SIM cards in slot"), QStringLiteral(" %1").arg(slot)});
    return items;
}

} // namespace

// The X20 dates, the log-out box, the upgrade box and the protocol are read
// and sent by the page's own rules; the other fields by the framework.
QList<Field> systemFields()
{
    const QByteArray s = "System settings - ";
    // The minimum of 1 for the log-in hour and the upgrade port holds while their boxes are
    // ticked; the page lowers it to 0 when a box is cleared, as 0 stands for off. The two date
    // edits have no register and no record member here, so SystemPage copies them in both
    // directions itself. The control names are also the keys for the page's layout and its save,
    // so a rename has to be made there too.
    return {
        Field::edit("edSystemIpAddress", 15)
            .caption("lbSystemIpAddress", 237, "IP address :")
            .filter(KeyFilter::Address)
            .at("S70")
            .copies(inSystem(&SystemRecord::ipAddress))
            .error(s + "IP address\n"),
        Field::edit("edSystemSubnetMask", 15)
            .caption("lbSystemSubnetMask", 238, "Subnet mask :")
            .filter(KeyFilter::Address)
            .at("S71")
            .copies(inSystem(&SystemRecord::subnetMask))
            .error(s + "Subnet mask\n"),
        Field::edit("edSystemIpRouter", 15)
            .caption("lbSystemIpRouter", 239, "IP router :")
            .filter(KeyFilter::Address)
            .at("S72")
            .copies(inSystem(&SystemRecord::ipRouter))
            .error(s + "IP router\n"),
        Field::combo("cbSystemCDRmode", cdrItems())
            .caption("lbSystemCDRmode", 241, "CDR mode :")
            .at("S91", 0)
            .codes(cdrCodeToItem, cdrItemToCode)
            .copies(inSystem(&SystemRecord::cdrMode))
            .error(s + "CDR mode\n"),
        Field::spin("seSystemGate", 0, 255)
            .caption("lbSystemGateId", 573, "Gate ID :")
            .at("S91", 1)
            .copies(inSystem(&SystemRecord::gateId))
            .error(s + "Gate ID\n"),
        Field::combo("cbSystemGeneral", simItems())
            .caption("lbSystemGeneral", 574, "General selection of SIM :")
            .at("S93")
            .copies(inSystem(&SystemRecord::simSelection))
            .error(s + "General selection of SIM\n"),
        Field::edit("edSystemNumber1", 15)
            .caption("lbSystemNumber1", 575, "Number for remote control :")
            .at("I11")
            .copies(inSystem(&SystemRecord::remoteNumber1))
            .error(s + "Number for remote control\n"),
        Field::edit("edSystemNumber2", 15)
            .caption("lbSystemNumber2", 575, "Number for remote control :")
            .at("I21")
            .copies(inSystem(&SystemRecord::remoteNumber2))
            .error(s + "Number for remote control\n"),
        Field::combo("cbSystemGateway",
                     {{0, QStringLiteral("ISDN-DSS1"), {}}, {0, QStringLiteral("VoIP-SIP"), {}}})
            .caption("lbSystemGateway", 576, "Gateway will be configured as (will use protocol)")
            .copies(inSystem(&SystemRecord::protocol)),
        Field::check("cbSystemLog", {737, QStringLiteral("Enable automatic log-out"), {}}).ownChangeRule(),
        Field::spin("seSystemLogOut", 0, 24)
            .caption("lbSystemLogOut", 578, "Log-out hour :")
            .at("X00", 0)
            .copies(inSystem(&SystemRecord::logOutHour))
            .error(s + "Log-out hour\n"),
        Field::spin("seSystemLogIn", 1, 24)
            .caption("lbSystemLogIn", 579, "Log-in hour :")
            .at("X00", 1)
            .copies(inSystem(&SystemRecord::logInHour))
            .error(s + "Log-in hour\n"),
        Field::spin("seSystemModules", 2, 15)
            .caption("lbSystemModules", 580, "Min. logged-in modules :")
            .at("X00", 2)
            .copies(inSystem(&SystemRecord::minLoggedInModules))
            .error(s + "Min. logged-in modules\n"),
        Field::check("cbSystemEnable", {577, QStringLiteral("Automatically move to summer/winter time"), {}})
            .ownChangeRule(),
        // The names do not follow the rows: edSystemW holds the summer-time date.
        Field::edit("edSystemW", 5).caption("lbSystemS", 244, "Date to move to summer time [dd.mm] :"),
        Field::edit("edSystemS", 5).caption("lbSystemW", 245, "Date to move to winter time [dd.mm] :"),
        Field::edit("edSystemPin", 7)
            .caption("lbSystemPin", 0, "PIN :")
            .filter(KeyFilter::DigitsCopyPaste)
            .required()
            .at("S98")
            .copies(inSystem(&SystemRecord::pin))
            .error(s + "PIN\n"),
        Field::check("cbSystemUpgrade", {748, QStringLiteral("Enable upgrading FW through Ethernet"), {}})
            .ownChangeRule(),
        Field::spin("seSystemPort", 1, 65535, 2222)
            .caption("lbSystemPort", 749, "Port :")
            .at("X24")
            .copies(inSystem(&SystemRecord::upgradePort))
            .error(s + "Port for upgrading FW through Ethernet\n"),
    };
}

} // namespace rz
