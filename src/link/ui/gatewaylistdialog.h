#pragma once

#include "widgets/framedialog.h"
#include <QByteArray>
#include <functional>

class QListWidget;
class QPushButton;

namespace rz
{

class CurrentGateway;
class NewGatewayDialog;
class Labels;

// The list of gateways of gtws.ini: add, edit, remove, select and connect.
// Shown non-modally while the main window is disabled.
class GatewayListDialog : public FrameDialog
{
    Q_OBJECT
  public:
    GatewayListDialog(CurrentGateway& gateways, NewGatewayDialog& newGateway, const Labels& labels,
                      QWidget* parent = nullptr);

    // What the main window does after a gateway was selected (the click
    // handler of the topic selected in the tree) and to connect.
    void setTopicRefresh(std::function<void()> refresh) { topicRefresh_ = std::move(refresh); }
    void setConnectGateway(std::function<void()> connect) { connectGateway_ = std::move(connect); }

    // The remembered position in the list, applied on every refill.
    int gatewayListIndex = 0;

    void showFrom(QWidget* mainWindow) { showOver(mainWindow); }

    void formActivate();
    void lbGatewaysClick();
    void lbGatewaysDblClick();
    void sbNewClick();
    void sbEditClick();
    void sbRemoveClick();
    void sbRemoveAllClick();
    void sbSelectClick();
    void sbConnectClick();
    void sbQuitClick();
    // The texts of a label table (the label application, step 4).
    void applyLabels(const Labels& labels);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    QByteArray selectedName() const;
    void gatewayStored(const QByteArray& name);
    void newGatewayClosed(QWidget* opener);

    CurrentGateway& gateways_;
    NewGatewayDialog& newGateway_;
    const Labels& labels_;
    bool filling_ = false;
    std::function<void()> topicRefresh_;
    std::function<void()> connectGateway_;

    QListWidget* lbGateways_ = nullptr;
    QPushButton *sbNew_, *sbEdit_, *sbRemove_, *sbRemoveAll_, *sbConnect_, *sbQuit_;
};

} // namespace rz
