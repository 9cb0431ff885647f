#pragma once

#include <QByteArray>

// A communication LOG taken apart into what was written and what was read,
// each as one text without the records' headers: a secret typed key by key,
// or read over several reads, stands whole in it again.
struct LogStreams {
    QByteArray written;
    QByteArray read;
};

LogStreams streamsOf(const QByteArray& log);
