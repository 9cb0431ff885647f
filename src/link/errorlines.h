#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace rz
{

// Appends `line` to an error list unless the list already holds it, so a
// failure that repeats (every group, every try) is reported once.
void appendOnce(QByteArray& list, const QByteArray& line);
void appendOnce(QList<QByteArray>& lines, const QByteArray& line);
// The same, judged by `seen`: a list that holds `seen` anywhere takes no
// `line` (a shorter form of it, or a line that stands for a group of lines).
void appendOnce(QByteArray& list, const QByteArray& line, QByteArrayView seen);

} // namespace rz
