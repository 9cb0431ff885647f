#pragma once

#include "params/parametres.h"

namespace rz
{

class IniFile;

// The sections of the parameter file. A writer writes its keys in the
// order of the file; a reader reads its keys in its own order, each with its
// built-in default, and raises FieldError at the first value it cannot read,
// leaving what it stored so far and the old content for the rest.

void writeSystemSection(IniFile& ini, const SystemRecord& system);
void readSystemSection(const IniFile& ini, SystemRecord& system, qint32 defaultPin);

void writeVoipSections(IniFile& ini, const EthernetRecord& ethernet);
void readVoipSections(const IniFile& ini, EthernetRecord& ethernet);

void writeIsdnSection(IniFile& ini, const IsdnRecord& isdn);
void readIsdnSection(const IniFile& ini, IsdnRecord& isdn);

void writePortModesSection(IniFile& ini, const std::array<char, 4>& portModes);
void readPortModesSection(const IniFile& ini, std::array<char, 4>& portModes);

void writeGsmSection(IniFile& ini, const BasicRecord& basic);
void readGsmSection(const IniFile& ini, BasicRecord& basic);

// `channels` is the channel count of the gateway kind (32, 16 or 8). A
// channel without a valid group appends one error line to `errors`.
void writeGroupsSection(IniFile& ini, const Parametres& p, int channels, QByteArray& errors);
void readGroupsSection(const IniFile& ini, Parametres& p);

void writeOutgoingSection(IniFile& ini, const std::array<OutgoingRecord, 8>& outgoing);
void readOutgoingSection(const IniFile& ini, std::array<OutgoingRecord, 8>& outgoing);

void writeIncomingSection(IniFile& ini, const Parametres& p);
void readIncomingSection(const IniFile& ini, Parametres& p);

void writeNetworkSection(IniFile& ini, const Parametres& p);
void readNetworkSection(const IniFile& ini, Parametres& p);

void writeAutoroutingSection(IniFile& ini, const AutoRecord& autorouting);
void readAutoroutingSection(const IniFile& ini, AutoRecord& autorouting);

void writeExtensionSection(IniFile& ini, const ExtRecord& extensions);
void readExtensionSection(const IniFile& ini, ExtRecord& extensions);

void writeLcrSection(IniFile& ini, const LcrRecord& lcr);
void readLcrSection(const IniFile& ini, LcrRecord& lcr);

} // namespace rz
