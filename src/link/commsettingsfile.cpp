/*
 * Moves the link settings between a CommSettings and the section "main" of an INI file. The class
 * keeps just the path: each call builds its own IniFile from it. Reading fills the settings of
 * every link type, whichever is chosen, while storing sets the chosen type's keys and the common
 * ones. Both writers end with save() and hand its result to the caller.
 */
#include "link/commsettingsfile.h"

#include "link/comm.h"
#include "link/serialportorder.h"
#include "platform/inifile.h"
#include "platform/textcodec.h"

#include <QFile>

namespace rz
{

namespace
{
const QByteArray kMainSection = "main";

// A stored time-out of 0 is the operator's (or another tool's) and is kept;
// only the dialog refuses to store one.
int notNegativeOr(int value, int fallback)
{
    // With the fallback 5000, a stored -1 gives 5000 and a stored 0 stays 0.
    return value >= 0 ? value : fallback;
}
} // namespace

StoredSettings CommSettingsFile::read(CommSettings& comm) const
{
    const IniFile ini(path_);
    StoredSettings stored;
    // A number without a link type, such as 9, is not refused here; a connect then finds no branch
    // for it and fails.
    comm.linkType = quint8(ini.readInteger(kMainSection, "commtype", LinkSerial));
    stored.appendLog = ini.readBool(kMainSection, "Append", true);
    stored.saveLog = ini.readBool(kMainSection, "SaveLog", true);
    comm.logAppend = stored.appendLog;
    comm.logEnabled = stored.saveLog;
    // The sign is checked before the cast; a -1 cast first would become 4294967295 milliseconds.
    comm.lanTimeout = quint32(notNegativeOr(ini.readInteger(kMainSection, "LanTimeout", 5000), 5000));
    comm.modemTimeout = notNegativeOr(ini.readInteger(kMainSection, "TapiTimeout", 60), 60);
    comm.isdnTimeout = notNegativeOr(ini.readInteger(kMainSection, "IsdnTimeout", 20), 20);
    comm.isdnModemIndex = ini.readInteger(kMainSection, "isdnModem", -1);
    comm.isdnModemName = ini.readString(kMainSection, "isdnModemName");
    comm.modemIndex = ini.readInteger(kMainSection, "modem", 0);
    comm.modemName = ini.readString(kMainSection, "modemName");
    // decodeName undoes the encodeName of writeCommSettings, so the two must change together.
    comm.portName = storedPortDevice(QFile::decodeName(ini.readString(kMainSection, "Comport")));
    stored.language = ini.readInteger(kMainSection, "language", 1);
    return stored;
}

bool CommSettingsFile::writeCommSettings(const CommSettings& comm, const QByteArray& gatewayName) const
{
    IniFile ini(path_);
    // Keys of the other link types are not set, so choosing LAN leaves the modem choices alone. A
    // serial link has no keys of its own; its port is stored with the common ones below.
    switch (comm.linkType) {
    case LinkLan:
        ini.writeInteger(kMainSection, "LanTimeout", int(comm.lanTimeout));
        break;
    case LinkModem:
        ini.writeInteger(kMainSection, "TapiTimeout", comm.modemTimeout);
        ini.writeInteger(kMainSection, "modem", comm.modemIndex);
        ini.writeString(kMainSection, "modemName", comm.modemName);
        break;
    case LinkIsdnModem:
        ini.writeInteger(kMainSection, "IsdnModem", comm.isdnModemIndex);
        ini.writeInteger(kMainSection, "IsdnTimeout", comm.isdnTimeout);
        ini.writeString(kMainSection, "IsdnModemName", comm.isdnModemName);
        break;
    default:
        break;
    }
    ini.writeInteger(kMainSection, "CommType", comm.linkType);
    ini.writeString(kMainSection, "Gateway", gatewayName);
    ini.writeString(kMainSection, "Comport", QFile::encodeName(comm.portName));
    ini.writeBool(kMainSection, "SaveLog", comm.logEnabled);
    ini.writeBool(kMainSection, "Append", comm.logAppend);
    return ini.save();
}

bool CommSettingsFile::writeGatewayName(const QByteArray& name) const
{
    IniFile ini(path_);
    ini.writeString(kMainSection, "Gateway", name);
    return ini.save();
}

} // namespace rz
