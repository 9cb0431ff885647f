#include "params/groupdigits.h"
#include "params/paramsections.h"
#include "params/sectionio.h"

namespace rz
{

namespace
{

const QByteArray kSection = "Groups assignment";
const QByteArray kDefaultMap = "11,111111,111111,111111,111111,111111";

// One digit per channel, the group plus 1: two, then a comma before
// channels 3, 9, 15, 21 and 27. A channel outside the valid groups is
// written as "0", which no reader takes for a group, and gives `errorLine`.
QByteArray mapValue(const std::array<qint32, 32>& map, int channels, int groups, const QByteArray& errorLine,
                    QByteArray& errors)
{
    QByteArray value;
    bool invalid = false;
    for (int channel = 1; channel <= channels && channel <= 32; ++channel) {
        if (channel >= 3 && (channel - 3) % 6 == 0)
            value += ',';
        const qint32 group = map[channel - 1];
        const bool valid = group >= 0 && group < groups;
        invalid = invalid || !valid;
        value += valid ? char('1' + group) : '0';
    }
    if (invalid)
        errors += errorLine;
    return value;
}

// Reads one map by character position. A character that is not the digit
// of a valid group gives group 1 (the default) and makes the section fail
// once the whole section has been read.
void readMap(const SectionReader& r, const QByteArray& key, int groups, std::array<qint32, 32>& map,
             bool& invalid)
{
    const QByteArray value = r.value(key, kDefaultMap);
    if (value.size() < 2)
        throw FieldError{key + " is shorter than two characters"};
    auto store = [&](int channel, char c) {
        if (c >= '1' && c < '1' + groups) {
            map[channel] = c - '1';
        } else {
            map[channel] = 0;
            invalid = true;
        }
    };
    store(0, value[0]);
    store(1, value[1]);
    int channel = 2;
    for (int pos = 4; pos <= value.size() && channel < 32; ++pos) {
        if ((pos - 3) % 7 == 0)
            continue;
        store(channel++, value[pos - 1]);
    }
}

} // namespace

void writeGroupsSection(IniFile& ini, const Parametres& p, int channels, QByteArray& errors)
{
    SectionWriter w(ini, kSection);
    w.text("G00", mapValue(p.outgoingAssignment, channels, outgoingGroups,
                           "Groups assignment - Outgoing groups\n", errors));
    w.text("G90", mapValue(p.incomingAssignment, channels, incomingGroups,
                           "Groups assignment - Incoming groups\n", errors));
}

void readGroupsSection(const IniFile& ini, Parametres& p)
{
    const SectionReader r(ini, kSection);
    bool invalid = false;
    readMap(r, "G90", incomingGroups, p.incomingAssignment, invalid);
    readMap(r, "G00", outgoingGroups, p.outgoingAssignment, invalid);
    if (invalid)
        throw FieldError{"a channel holds no valid group"};
}

} // namespace rz
