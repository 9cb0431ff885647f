/*
 * Stores the eight network lists, three keys to a list, together with the prefixes passed from PRI
 * 1 to PRI 2, and reads them back with defaults for missing keys.
 */
#include "params/paramsections.h"
#include "params/sectionio.h"

namespace rz
{

namespace
{

const QByteArray kSection = "Network list";

// List number and last digit are simply joined: list 3 with last 9 gives "N39".
QByteArray listKey(int list, int last)
{
    return "N" + QByteArray::number(list) + QByteArray::number(last);
}

} // namespace

void writeNetworkSection(IniFile& ini, const Parametres& p)
{
    SectionWriter w(ini, kSection);
    w.list("I07", p.pri1ToPri2Prefixes);
    for (int m = 1; m <= 8; ++m) {
        const NetworkRecord& n = p.network[m - 1];
        w.list(listKey(m, 0), n.replacedPrefixes);
        w.list(listKey(m, 1), n.prefixes);
        w.list(listKey(m, 9), {n.networkId, QByteArray::number(n.defaultDigits)});
    }
}

void readNetworkSection(const IniFile& ini, Parametres& p)
{
    const SectionReader r(ini, kSection);
    p.pri1ToPri2Prefixes = r.fields("I07", "").pieces();
    for (int m = 1; m <= 8; ++m) {
        NetworkRecord& n = p.network[m - 1];
        n.replacedPrefixes = r.fields(listKey(m, 0), "/").pieces();
        // Without the key, the list holds each single digit as a prefix.
        n.prefixes = r.fields(listKey(m, 1), "0,1,2,3,4,5,6,7,8,9").pieces();
        const ValueFields id = r.fields(listKey(m, 9), ",9");
        n.networkId = id.text(0);
        n.defaultDigits = id.integer(1);
    }
}

} // namespace rz
