#pragma once

#include "firmware/ucmd/loaderresult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace rz::ucmd
{

// Operation words of the loader's argument vector; the tool only runs Write.
enum LoaderOperation {
    OperationNone = 0,
    OperationErase,
    OperationWrite,
    OperationRead,
    OperationReset,
    OperationVerify,
    OperationReport
};

// What the argument vector gives the loader.
struct LoaderArgs {
    int operation = OperationNone;
    int memory = 0;   // 1 CPU, 2 CDR, 3 KELP
    QString ipText;   // dotted IPv4
    quint16 port = 0; // the board's UCMD port
    QByteArray login; // "user/password", hashed behind the board's challenge
    QString fileName;
};

// The longest "user:pass" word that is taken whole.
constexpr int loginMax = 63;

// The banner and the usage text the loader writes to its console.
QString loaderBanner();
QString loaderUsage();

// Parses the words (the first, the program name, is not read). On refusal the
// message holds the reason and the usage text.
LoaderResult ldrParseArgs(const QStringList& words, LoaderArgs& args);

} // namespace rz::ucmd
