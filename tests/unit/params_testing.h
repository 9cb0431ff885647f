#pragma once

#include "params/paramfile.h"
#include "params/parammessages.h"
#include "params/sectionmask.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rz::testing
{

// Records every message box; label 47 reads as `caption47`.
class RecordingMessages : public ParamMessages
{
  public:
    QByteArray labelOrDefault(int number, const QByteArray& builtIn) const override
    {
        return number == 47 && !caption47.isEmpty() ? caption47 : builtIn;
    }
    int msgBox(const QByteArray& text, const QByteArray& caption, int flags) override
    {
        texts << text;
        captions << caption;
        this->flags << flags;
        return IdOk;
    }

    QByteArray caption47;
    QList<QByteArray> texts;
    QList<QByteArray> captions;
    QList<int> flags;
};

inline QString fixturePath(const char* name)
{
    return QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + "/fixtures/params/" + name;
}

inline QString defaultsIniPath()
{
    return QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + "/../../data/defaults.ini";
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A parameter file in a fresh folder, its identity, a recording message
// seam and the result flag of the last gateway command.
class ParamFileTest : public ::testing::Test
{
  protected:
    QString path(const char* name = "params.ini") const { return dir.filePath(QString::fromUtf8(name)); }

    // Writes `ini` (lines joined with CR LF) and reads it with `mask` into p.
    bool loadText(const QByteArray& ini, int mask, Parametres& p)
    {
        QByteArray text = ini;
        text.replace("\n", "\r\n");
        EXPECT_TRUE(writeBytes(path("case.ini"), text));
        return file.loadFromFile(p, path("case.ini"), mask);
    }

    // Copies a fixture into the folder and returns the copy's path.
    QString copyFixture(const char* name)
    {
        const QString copy = path(name);
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(fixturePath(name), copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        return copy;
    }

    QTemporaryDir dir;
    GatewayIdentity identity;
    RecordingMessages messages;
    bool lastCommandOk = true;
    ParamFile file{identity, &messages, &lastCommandOk};
};

// A record in which every field holds a value other than its default and
// that the file can hold exactly.
Parametres filledRecord();

} // namespace rz::testing
