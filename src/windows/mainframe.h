#pragma once

#include <QString>
#include <functional>

class QAction;
class QToolButton;
class QWidget;

namespace rz
{

class Labels;

// The few calls the windows below the shell (the link's dialogs, the connect
// windows) need of the main window, so that none of them depends on its class.
class MainFrame
{
  public:
    virtual ~MainFrame() = default;

    virtual QWidget* frameWidget() = 0;
    // A menu item or tool button by its object name; nullptr when absent.
    virtual QAction* action(const char* name) const = 0;
    virtual QToolButton* toolButton(const char* name) const = 0;
    // Adds texts to a step of the label application.
    virtual void addLabelStep(int step, std::function<void(const Labels&)> apply) = 0;
    // The pictures of the gateway-control topics: with or without a link.
    virtual void setGatewayTopicsConnected(bool connected) = 0;
    // Runs the switch of the topic on show again (its entry work).
    virtual void refreshTopic() = 0;
    virtual void setStatusPanel(int panel, const QString& text) = 0;
};

} // namespace rz
