/*
 * Stores the four port-mode letters as one comma-separated value and takes them back by position.
 */
#include "params/paramsections.h"
#include "params/sectionio.h"

namespace rz
{

namespace
{
const QByteArray kSection = "Port modes";
}

void writePortModesSection(IniFile& ini, const std::array<char, 4>& portModes)
{
    QList<QByteArray> letters;
    for (char c : portModes)
        letters << characterField(c); // never a NUL byte in the file
    SectionWriter(ini, kSection).list("X40", letters);
}

void readPortModesSection(const IniFile& ini, std::array<char, 4>& portModes)
{
    const ValueFields x40 = SectionReader(ini, kSection).fields("X40", "1,A,1,A");
    // Entries are stored one by one: with "1,A" the first two are replaced before the third raises
    // FieldError.
    for (int i = 0; i < 4; ++i)
        portModes[i] = x40.character(i);
}

} // namespace rz
