#pragma once

#include <QByteArray>

// Test data whose bytes differ from block to block (128 bytes) and from one
// seed to another, so a lost, repeated or swapped block shows.
inline QByteArray distinctBytes(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * (2 * seed + 5) + i / 128 + seed) % 251);
    return bytes;
}
