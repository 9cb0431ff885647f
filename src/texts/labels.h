#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace rz
{

// The label table of one language: entry n is the 8-bit text of label n.
// Replaced as a whole on a language switch, never edited entry by entry.
class Labels
{
  public:
    Labels() = default;
    explicit Labels(std::vector<QByteArray> texts) : texts_(std::move(texts)) {}

    // A number outside the table reads as the empty text.
    QByteArray operator[](int n) const
    {
        return n >= 0 && n < size() ? texts_[static_cast<size_t>(n)] : QByteArray();
    }
    int size() const { return static_cast<int>(texts_.size()); }
    bool empty() const { return texts_.empty(); }

  private:
    std::vector<QByteArray> texts_;
};

// The message of a text holding a character the code page of the chosen
// language has no byte for: it is neither sent nor stored.
constexpr int beyondCodePageLabel = 1160;

// The label's text when it is not empty, else the built-in text.
QByteArray labelOrDefault(const QByteArray& labelText, const QByteArray& builtIn);

// For captions: label n in the code page of the current language, or the
// built-in text (Unicode, some built-in texts are Czech) when the label is empty.
QString uiLabel(const Labels& labels, int n, const QString& builtIn);
// Label n shown as it is, also when empty (texts without a built-in text).
QString uiLabel(const Labels& labels, int n);

// Replaces the first "%s", "%d" or "%c" of a label text by the value, byte for
// byte. Label texts come from a file, so they are never used as a printf
// format; every other character, "%" included, stays as it is.
QByteArray fillPattern(const QByteArray& pattern, const QByteArray& value);
QByteArray fillPattern(const QByteArray& pattern, qint64 value);

// Reads the table of one language (0 Czech, 1 English) from languages.ini:
// "labels_count" entries of section "main" (at least 700), the texts of keys
// "s0", "s1", ... of the section named by the language number. A missing file,
// section or key gives empty texts.
Labels loadLabels(const QString& languageFile, int language);

} // namespace rz

namespace rz
{
// A caption as the window toolkit of the label texts shows it: "&&" is one
// "&", a single "&" only marks the accelerator. For plain text labels.
QString plainCaption(const QString& caption);
} // namespace rz
