#include "params/paramsections.h"
#include "params/sectionio.h"

namespace rz
{

namespace
{

constexpr int kAutoroutingFields = 3;
constexpr int kExtensionFields = 7;
constexpr int kLcrFields = 5;
constexpr int kOlderLcrFields = 4;

// The row of `width` fields starting at `first`; the last field is fetched
// first, so an incomplete row fails before anything of it is taken.
QByteArray row(const ValueFields& f, int first, int width)
{
    f.text(first + width - 1);
    return f.pieces().mid(first, width).join(',');
}

// Rows of a fixed width; an incomplete last row fails after the whole rows
// before it were appended.
void readRows(const SectionReader& r, const QByteArray& key, int width, QList<QByteArray>& rows)
{
    rows.clear();
    const ValueFields f = r.fields(key, "");
    for (int i = 0; i < f.count(); i += width)
        rows << row(f, i, width);
}

} // namespace

void writeAutoroutingSection(IniFile& ini, const AutoRecord& autorouting)
{
    SectionWriter(ini, "Autorouting table").list("A", autorouting.rows);
}

void readAutoroutingSection(const IniFile& ini, AutoRecord& autorouting)
{
    readRows(SectionReader(ini, "Autorouting table"), "A", kAutoroutingFields, autorouting.rows);
}

void writeExtensionSection(IniFile& ini, const ExtRecord& extensions)
{
    SectionWriter(ini, "Extension table").list("M", extensions.rows);
}

void readExtensionSection(const IniFile& ini, ExtRecord& extensions)
{
    readRows(SectionReader(ini, "Extension table"), "M", kExtensionFields, extensions.rows);
}

void writeLcrSection(IniFile& ini, const LcrRecord& lcr)
{
    SectionWriter(ini, "Lcr table").list("L", lcr.rows);
}

// Rows have five fields; tables of the older four-field form are read too
// and get an empty tarifs field.
void readLcrSection(const IniFile& ini, LcrRecord& lcr)
{
    lcr.rows.clear();
    const ValueFields f = SectionReader(ini, "Lcr table").fields("L", "1,0:00/24:00,,0,");
    const int n = f.count();
    int width = kLcrFields;
    if (n % kLcrFields != 0)
        width = kOlderLcrFields;
    else if (n % kOlderLcrFields == 0 && n > 6 && !f.text(6).contains('/'))
        width = kOlderLcrFields;

    for (int i = 0; i < n; i += width) {
        QByteArray text = row(f, i, width);
        if (width == kOlderLcrFields)
            text += ',';
        lcr.rows << text;
        if (n < i + 2 * width)
            break;
    }
}

} // namespace rz
