#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace rz
{

// Gateway answers, commands and INI values are 8-bit texts in the Windows code
// page of the chosen language; they become QString only where a widget shows
// them. Czech uses Windows-1250, English Windows-1252.
enum class CodePage { Windows1250, Windows1252 };

void setUiCodePage(CodePage page);
CodePage uiCodePage();
// Code page of a language number of the label table (0 Czech, 1 English).
CodePage codePageOfLanguage(int language);

QString toUi(const QByteArray& text);
QString toUi(const QByteArray& text, CodePage page);
QByteArray fromUi(const QString& text);
QByteArray fromUi(const QString& text, CodePage page);
// Whether `page` has a byte for every character of `text` (fromUi puts 0x1A
// for a character it lacks).
bool codePageHolds(const QString& text, CodePage page);
// The bytes of `text` in `page`; none when `page` has no byte for one of its
// characters (what is refused rather than sent or stored as 0x1A).
std::optional<QByteArray> codePageBytes(const QString& text, CodePage page);

} // namespace rz
