#pragma once

#include "shell/sharedwindows.h"
#include "shell/shellhooks.h"
#include "shell/workerregistry.h"
#include "windows/shellstate.h"

#include <memory>
#include <vector>

class QWidget;

namespace rz
{

// The application's windows and shared records. Construction prepares the
// per-user folders, then creates every window once, the main window first;
// they live until the shell is destroyed.
class Shell
{
  public:
    // `programFolder` stands in for the folder of the program's own files
    // (languages.ini, ISDNModems.dat); empty for the real one.
    explicit Shell(const QString& programFolder = QString());
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    ShellState& state() { return state_; }
    ShellHooks& hooks() { return hooks_; }
    WorkerRegistry& workers() { return workers_; }
    const SharedWindows& windows() const { return windows_; }
    MainWindow& mainWindow() { return *windows_.mainWindow; }

  private:
    void prepareFolders(const QString& programFolder);
    void createWindows();

    ShellState state_;
    ShellHooks hooks_;
    WorkerRegistry workers_;
    SharedWindows windows_;
    std::unique_ptr<MainWindow> main_;
    // The other windows are top-level windows of their own: they stay usable
    // while the main window is disabled.
    std::vector<std::unique_ptr<QWidget>> dialogs_;
};

} // namespace rz
