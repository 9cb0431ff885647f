#pragma once

#include "texts/labels.h"

#include <QByteArray>
#include <initializer_list>
#include <utility>
#include <vector>

// A label table with the given texts; every other label is empty, so
// controls show their built-in texts.
inline rz::Labels labelsWith(std::initializer_list<std::pair<int, QByteArray>> texts)
{
    std::vector<QByteArray> table(903);
    for (const auto& [n, text] : texts)
        table[static_cast<size_t>(n)] = text;
    return rz::Labels(std::move(table));
}

// Every label n reads "L<n>", so a text shows which label it took.
inline rz::Labels numberedLabels()
{
    std::vector<QByteArray> texts;
    for (int i = 0; i < 1000; ++i)
        texts.push_back("L" + QByteArray::number(i));
    return rz::Labels(std::move(texts));
}
