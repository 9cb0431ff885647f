#pragma once

#include "params/parametres.h"

namespace rz
{

class IniFile;

// The sections of the parameter file. A writer writes its keys in the
// order of the file; a reader reads its keys in its own order, each with its
// built-in default, and raises FieldError at the first value it cannot read,
// leaving what it stored so far and the old content for the rest.

void writeSystemSection(IniFile& ini, const TSystem& system);
void readSystemSection(const IniFile& ini, TSystem& system, qint32 defaultPin);

void writeVoipSections(IniFile& ini, const TEthernet& ethernet);
void readVoipSections(const IniFile& ini, TEthernet& ethernet);

void writeIsdnSection(IniFile& ini, const TIsdn& isdn);
void readIsdnSection(const IniFile& ini, TIsdn& isdn);

void writePortModesSection(IniFile& ini, const std::array<char, 4>& portModes);
void readPortModesSection(const IniFile& ini, std::array<char, 4>& portModes);

void writeGsmSection(IniFile& ini, const TBasic& basic);
void readGsmSection(const IniFile& ini, TBasic& basic);

// `channels` is the channel count of the gateway kind (32, 16 or 8). A
// channel without a valid group appends one error line to `errors`.
void writeGroupsSection(IniFile& ini, const TParametres& p, int channels, QByteArray& errors);
void readGroupsSection(const IniFile& ini, TParametres& p);

void writeOutgoingSection(IniFile& ini, const std::array<TOutgoing, 8>& outgoing);
void readOutgoingSection(const IniFile& ini, std::array<TOutgoing, 8>& outgoing);

void writeIncomingSection(IniFile& ini, const TParametres& p);
void readIncomingSection(const IniFile& ini, TParametres& p);

void writeNetworkSection(IniFile& ini, const TParametres& p);
void readNetworkSection(const IniFile& ini, TParametres& p);

void writeAutoroutingSection(IniFile& ini, const TAuto& autorouting);
void readAutoroutingSection(const IniFile& ini, TAuto& autorouting);

void writeExtensionSection(IniFile& ini, const TExt& extensions);
void readExtensionSection(const IniFile& ini, TExt& extensions);

void writeLcrSection(IniFile& ini, const TLcr& lcr);
void readLcrSection(const IniFile& ini, TLcr& lcr);

} // namespace rz
