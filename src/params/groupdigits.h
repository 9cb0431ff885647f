#pragma once

#include <QByteArray>

#include <array>

namespace rz
{

// The group assignment registers G00 (outgoing groups 1..8) and G90
// (incoming groups 1..4): one digit per GSM module, 32 digits in six groups
// of 2, 6, 6, 6, 6 and 6 separated by ",". The page holds each module's
// group as its 0-based item.
constexpr int groupModules = 32;
constexpr int outgoingGroups = 8;
constexpr int incomingGroups = 4;
using GroupItems = std::array<int, groupModules>;

// Rows shown for a gateway kind: 32 (ZQ), 16 (ZW), 8 (ZX).
int groupRowsOfKind(int gatewayType);
// Modules a load reads: as the rows, but a ZX gateway also gives module 8.
int groupModulesReadOfKind(int gatewayType);

// Index of module k's digit within the register's value.
int groupDigitIndex(int module);

// Reads the first `modules` digits of a value into `items`. A digit that is
// no group of the register (below "1", above the last group, a letter) and
// a module past the value's end give group 1 and the module's line, the
// stem followed by the module number and "\n".
void readGroupDigits(const QByteArray& value, int modules, int groups, const QByteArray& lineStem,
                     GroupItems& items, QByteArray& errors);

// The setting command for a register ("G00", "G90"): the kind's modules
// with their groups, the modules the kind does not have as group 1. An item
// that is no group of the register is written as group 1, never as 0.
QByteArray groupCommand(const QByteArray& name, const GroupItems& items, int groups, int gatewayType);

} // namespace rz
