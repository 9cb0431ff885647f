/*
 * Moves the system settings between their record and one INI section, with several keys packing
 * two or three values. The field order within a packed key must match in the writer and the
 * reader. Reading stores values as it goes, so a FieldError partway leaves the remaining members
 * with their old content.
 */
#include "link/parsers.h"
#include "params/paramsections.h"
#include "params/sectionio.h"

namespace rz
{

namespace
{
const QByteArray kSection = "System parametres";
}

void writeSystemSection(IniFile& ini, const SystemRecord& s)
{
    SectionWriter w(ini, kSection);
    w.text("S70", s.ipAddress);
    w.text("S71", s.subnetMask);
    w.text("S72", s.ipRouter);
    w.text("S81", s.s81Text);
    w.numbers("S91", {s.cdrMode, s.gateId});
    w.integer("S93", s.simSelection);
    w.text("S98", s.pin);
    w.numbers("X00", {s.logOutHour, s.logInHour, s.minLoggedInModules});
    // Summer first, as the gateway's X20 register holds them.
    w.list("X20", {s.summerTimeDate, s.winterTimeDate});
    w.integer("X24", s.upgradePort);
    w.integer("I00", s.protocol);
    w.text("I11", s.remoteNumber1);
    w.text("I21", s.remoteNumber2);
}

void readSystemSection(const IniFile& ini, SystemRecord& s, qint32 defaultPin)
{
    const SectionReader r(ini, kSection);
    s.ipAddress = r.value("S70", "");
    s.subnetMask = r.value("S71", "");
    s.ipRouter = r.value("S72", "");

    const ValueFields s91 = r.fields("S91", "1,0");
    s.cdrMode = s91.integer(0);
    // A value holding one field, such as "1", raises FieldError here, after cdrMode has been
    // replaced.
    s.gateId = s91.integer(1);

    // An empty PIN is "no PIN". One that is no digit string takes the
    // default and fails the section only once the rest has been read.
    const QByteArray pin = r.value("S98", QByteArray::number(defaultPin));
    const bool pinUnreadable = !pin.isEmpty() && !isAllDigits(pin);
    // The PIN is kept as text because a number would lose leading zeros: "0042" would come back as
    // "42".
    s.pin = pinUnreadable ? QByteArray::number(defaultPin) : pin;
    s.s81Text = r.value("S81", "");
    s.simSelection = r.integer("S93", "0");
    s.remoteNumber1 = r.value("I11", "");
    s.remoteNumber2 = r.value("I21", "");
    s.protocol = r.integer("I00", "0");

    const ValueFields x20 = r.fields("X20", "00.00,00.00");
    // The summer date is field 0, matching the writer; swapping the two on one side alone would
    // exchange the dates on each load.
    s.summerTimeDate = x20.text(0);
    s.winterTimeDate = x20.text(1);

    const ValueFields x00 = r.fields("X00", "0,1,10");
    s.logOutHour = x00.integer(0);
    s.logInHour = x00.integer(1);
    s.minLoggedInModules = x00.integer(2);

    // An unreadable port becomes 0 and the section goes on, unlike S93 and I00, where it raises
    // FieldError.
    s.upgradePort = r.lenientInteger("X24", 0);
    // Raised last so that the caller learns of the bad PIN while the other members already hold
    // the file's values.
    if (pinUnreadable)
        throw FieldError{"S98 is not a PIN"};
}

} // namespace rz
