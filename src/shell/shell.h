#pragma once

#include "shell/sharedwindows.h"
#include "shell/shellhooks.h"
#include "shell/shellstate.h"
#include "shell/workerregistry.h"

#include <memory>

namespace rz {

// The application's windows and shared records. Construction prepares the
// per-user folders, then creates every window once, the main window first;
// they live until the shell is destroyed.
class Shell {
public:
    Shell();
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    ShellState& state() { return state_; }
    ShellHooks& hooks() { return hooks_; }
    WorkerRegistry& workers() { return workers_; }
    const SharedWindows& windows() const { return windows_; }
    TfMain& mainWindow() { return *windows_.fMain; }

private:
    void prepareFolders();
    void createWindows();

    ShellState state_;
    ShellHooks hooks_;
    WorkerRegistry workers_;
    SharedWindows windows_;
    std::unique_ptr<TfMain> main_;
};

} // namespace rz
