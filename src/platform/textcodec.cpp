#include "platform/textcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <atomic>

namespace rz
{

namespace
{
std::atomic<CodePage> currentPage{CodePage::Windows1252};

const char* codecName(CodePage page)
{
    return page == CodePage::Windows1250 ? "windows-1250" : "windows-1252";
}

// Half of a character outside the basic plane (a text cut inside one) is no
// character: it becomes one the code pages lack, where the encoder would
// drop it at the text's end without a word.
QString wholeCharacters(const QString& text)
{
    QString whole = text; // copied only where a half is found
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            whole[i] = QChar::ReplacementCharacter;
    }
    return whole;
}
} // namespace

void setUiCodePage(CodePage page)
{
    currentPage = page;
}

CodePage uiCodePage()
{
    return currentPage;
}
CodePage codePageOfLanguage(int language)
{
    return language == 0 ? CodePage::Windows1250 : CodePage::Windows1252;
}

QString toUi(const QByteArray& text)
{
    return toUi(text, currentPage);
}

QString toUi(const QByteArray& text, CodePage page)
{
    QStringDecoder decoder(codecName(page));
    if (!decoder.isValid())
        return QString::fromLatin1(text);
    return decoder.decode(text);
}

QByteArray fromUi(const QString& text)
{
    return fromUi(text, currentPage);
}

QByteArray fromUi(const QString& text, CodePage page)
{
    QStringEncoder encoder(codecName(page));
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(wholeCharacters(text));
}

bool codePageHolds(const QString& text, CodePage page)
{
    return codePageBytes(text, page).has_value();
}

std::optional<QByteArray> codePageBytes(const QString& text, CodePage page)
{
    QStringEncoder encoder(codecName(page));
    if (!encoder.isValid()) {
        const QByteArray latin1 = text.toLatin1();
        return text == QString::fromLatin1(latin1) ? std::optional(latin1) : std::nullopt;
    }
    // The encoding runs when its result is taken.
    QByteArray bytes = encoder.encode(wholeCharacters(text));
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

} // namespace rz
