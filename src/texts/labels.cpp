/*
 * Reads one language's label table from an ini file and turns its texts into what the interface
 * shows. Missing keys leave empty entries, which the helpers either replace by a built-in text or
 * pass on. Patterns are filled by plain byte replacement, and captions lose their accelerator
 * marks.
 */
#include "texts/labels.h"

#include "platform/inifile.h"
#include "platform/textcodec.h"

namespace rz
{

namespace
{
constexpr int kMinimumLabelCount = 700;
// The profile service the file was written for reads at most this much of a value.
constexpr int kMaximumValueLength = 2047;
} // namespace

QByteArray labelOrDefault(const QByteArray& labelText, const QByteArray& builtIn)
{
    return labelText.isEmpty() ? builtIn : labelText;
}

QString uiLabel(const Labels& labels, int n, const QString& builtIn)
{
    const QByteArray text = labels[n];
    return text.isEmpty() ? builtIn : toUi(text);
}

QString uiLabel(const Labels& labels, int n)
{
    return toUi(labels[n]);
}

QByteArray fillPattern(const QByteArray& pattern, const QByteArray& value)
{
    for (qsizetype i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != '%')
            continue;
        const char kind = pattern[i + 1];
        if (kind == 's' || kind == 'd' || kind == 'c') {
            QByteArray result = pattern;
            result.replace(i, 2, value);
            return result;
        }
    }
    return pattern;
}

QByteArray fillPattern(const QByteArray& pattern, qint64 value)
{
    return fillPattern(pattern, QByteArray::number(value));
}

Labels loadLabels(const QString& languageFile, int language)
{
    const IniFile ini(languageFile);
    int count = ini.readInteger("main", "labels_count", kMinimumLabelCount);
    // Also catches a negative count, which would otherwise become a huge size in the reserve
    // below.
    if (count < kMinimumLabelCount)
        count = kMinimumLabelCount;
    const QByteArray section = QByteArray::number(language);
    std::vector<QByteArray> texts;
    texts.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        texts.push_back(ini.readString(section, "s" + QByteArray::number(i)).left(kMaximumValueLength));
    return Labels(std::move(texts));
}

} // namespace rz

namespace rz
{
QString plainCaption(const QString& caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
                plain += QLatin1Char('&');
            // Steps past the character after the mark, which is settled here: "&File" gives
            // "File", "A && B" gives "A & B", and a lone mark at the end vanishes.
            ++i;
            if (i < caption.size() && caption[i] != QLatin1Char('&'))
                plain += caption[i];
            continue;
        }
        plain += caption[i];
    }
    return plain;
}
} // namespace rz
