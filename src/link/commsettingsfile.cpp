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
const QByteArray mainSection = "main";

// A stored time-out of 0 is the operator's (or another tool's) and is kept;
// only the dialog refuses to store one.
int notNegativeOr(int value, int fallback)
{
    return value >= 0 ? value : fallback;
}
} // namespace

StoredSettings CommSettingsFile::read(Comm& comm) const
{
    const IniFile ini(path_);
    StoredSettings stored;
    comm.linkType = quint8(ini.readInteger(mainSection, "commtype", LinkSerial));
    stored.appendLog = ini.readBool(mainSection, "Append", true);
    stored.saveLog = ini.readBool(mainSection, "SaveLog", true);
    comm.logAppend = stored.appendLog;
    comm.logEnabled = stored.saveLog;
    comm.lanTimeout = quint32(notNegativeOr(ini.readInteger(mainSection, "LanTimeout", 5000), 5000));
    comm.tapiTimeout = notNegativeOr(ini.readInteger(mainSection, "TapiTimeout", 60), 60);
    comm.isdnTimeout = notNegativeOr(ini.readInteger(mainSection, "IsdnTimeout", 20), 20);
    comm.isdnModemIndex = ini.readInteger(mainSection, "isdnModem", -1);
    comm.isdnModemName = toUi(ini.readString(mainSection, "isdnModemName"));
    comm.tapiModemIndex = ini.readInteger(mainSection, "modem", 0);
    comm.tapiModemName = toUi(ini.readString(mainSection, "modemName"));
    comm.portName = storedPortDevice(QFile::decodeName(ini.readString(mainSection, "Comport")));
    stored.language = ini.readInteger(mainSection, "language", 1);
    return stored;
}

bool CommSettingsFile::writeCommSettings(const Comm& comm, const QByteArray& gatewayName) const
{
    IniFile ini(path_);
    switch (comm.linkType) {
    case LinkLan:
        ini.writeInteger(mainSection, "LanTimeout", int(comm.lanTimeout));
        break;
    case LinkModem:
        ini.writeInteger(mainSection, "TapiTimeout", comm.tapiTimeout);
        ini.writeInteger(mainSection, "modem", comm.tapiModemIndex);
        ini.writeString(mainSection, "modemName", fromUi(comm.tapiModemName));
        break;
    case LinkIsdnModem:
        ini.writeInteger(mainSection, "IsdnModem", comm.isdnModemIndex);
        ini.writeInteger(mainSection, "IsdnTimeout", comm.isdnTimeout);
        ini.writeString(mainSection, "IsdnModemName", fromUi(comm.isdnModemName));
        break;
    default:
        break;
    }
    ini.writeInteger(mainSection, "CommType", comm.linkType);
    ini.writeString(mainSection, "Gateway", gatewayName);
    ini.writeString(mainSection, "Comport", QFile::encodeName(comm.portName));
    ini.writeBool(mainSection, "SaveLog", comm.logEnabled);
    ini.writeBool(mainSection, "Append", comm.logAppend);
    return ini.save();
}

bool CommSettingsFile::writeGatewayName(const QByteArray& name) const
{
    IniFile ini(path_);
    ini.writeString(mainSection, "Gateway", name);
    return ini.save();
}

bool CommSettingsFile::writeLanguage(int language) const
{
    IniFile ini(path_);
    ini.writeInteger(mainSection, "Language", language);
    return ini.save();
}

} // namespace rz
