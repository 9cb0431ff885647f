#pragma once

#include "platform/userfolders.h"
#include "shell/mainwindow.h"
#include "shell/shell.h"
#include "shell/topics.h"
#include "windows/prompts.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace rz::testing
{

// The languages.ini shipped beside the program (copied into the build folder).
inline QString shippedLanguageFile()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../languages.ini");
}

// Writes a language file: labels_count (none when negative) and the texts of
// the two language sections, each a map of label number to 8-bit text.
inline void writeLanguageFile(const QString& path, int count, const QMap<int, QByteArray>& czech,
                              const QMap<int, QByteArray>& english)
{
    QByteArray text = "[main]\r\n";
    if (count >= 0)
        text += "labels_count=" + QByteArray::number(count) + "\r\n";
    for (const auto& [section, labels] : {std::pair{"0", &czech}, std::pair{"1", &english}}) {
        text += QByteArray("[") + section + "]\r\n";
        for (auto it = labels->begin(); it != labels->end(); ++it)
            text += "s" + QByteArray::number(it.key()) + "=" + it.value() + "\r\n";
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
}

// The pages of the topics on show, by name.
inline QStringList shownPages(const MainWindow& main)
{
    QStringList shown;
    for (const TopicStep& step : topicSteps)
        if (step.page && !main.page(step.topicLabel)->isHidden())
            shown << main.page(step.topicLabel)->objectName();
    return shown;
}

// A fresh user: documents and application-data roots and a program folder
// in a temporary folder, prompts scripted. The shipped language file lies in
// the program folder unless a test replaces or removes it.
class ShellTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QDir(dir.path()).mkpath("documents");
        QDir(dir.path()).mkpath("appdata");
        QDir(dir.path()).mkpath("program");
        setUserFolderRootsForTest(dir.filePath("documents"), dir.filePath("appdata"));
        programFolder = dir.filePath("program") + "/";
        ASSERT_TRUE(QFile::copy(shippedLanguageFile(), programFolder + "languages.ini"));
    }
    void TearDown() override
    {
        shell.reset();
        setUserFolderRootsForTest({}, {});
    }

    QString appDataFolder() const { return dir.filePath("appdata") + "/Vozizorad/Radozir/V_2.0/"; }
    QString documentsFolder() const { return dir.filePath("documents") + "/Vozizorad/Radozir/V_2.0/"; }

    // Creates the windows and runs the first activation.
    MainWindow& start()
    {
        shell = std::make_unique<Shell>(programFolder);
        shell->mainWindow().formActivate();
        return shell->mainWindow();
    }

    QTemporaryDir dir;
    QString programFolder;
    ScriptedPrompts prompts;
    std::unique_ptr<Shell> shell;
};

} // namespace rz::testing
