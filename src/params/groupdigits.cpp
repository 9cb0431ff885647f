/*
 * Converts between a group register's comma-separated digits and 0-based group items, one per
 * module. Reading computes each digit's position and writing lays out all 32 digits, so
 * groupDigitIndex and groupCommand must agree on where the commas stand.
 */
#include "params/groupdigits.h"

#include "params/gatewayidentity.h"

namespace rz
{

int groupRowsOfKind(int gatewayType)
{
    return channelsOfKind(gatewayType);
}

int groupModulesReadOfKind(int gatewayType)
{
    const int rows = groupRowsOfKind(gatewayType);
    return gatewayType == KindZX ? rows + 1 : rows;
}

int groupDigitIndex(int module)
{
    if (module < 2)
        return module;
    // The first comma stands after two digits, the others after every six.
    const int after = module - 2;
    // Module 2 lands at 3, just behind the comma at 2. Module 8 has after = 6, so 3 + 6 + 6 / 6 =
    // 10, behind the comma at 9.
    return 3 + after + after / 6;
}

void readGroupDigits(const QByteArray& value, int modules, int groups, const QByteArray& lineStem,
                     GroupItems& items, QByteArray& errors)
{
    for (int module = 0; module < modules && module < groupModules; ++module) {
        const int index = groupDigitIndex(module);
        // A position past the end becomes '\0', which fails the range test and takes the error
        // branch.
        const char c = index < value.size() ? value.at(index) : '\0';
        if (c >= '1' && c < '1' + groups) {
            items[module] = c - '1';
        } else {
            items[module] = 0;
            errors += lineStem + QByteArray::number(module) + '\n';
        }
    }
}

QByteArray groupCommand(const QByteArray& name, const GroupItems& items, int groups, int gatewayType)
{
    const int rows = groupRowsOfKind(gatewayType);
    QByteArray command = "AT%" + name + '=';
    for (int module = 0; module < groupModules; ++module) {
        if (module == 2 || (module > 2 && (module - 2) % 6 == 0))
            command += ',';
        const int item = items[module];
        const bool own = module < rows && item >= 0 && item < groups;
        command += char('1' + (own ? item : 0));
    }
    return command + "\r\n";
}

} // namespace rz
