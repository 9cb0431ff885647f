#pragma once

#include "link/connectui.h"
#include "link/modemui.h"

#include <QByteArrayList>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <map>

// The windows of a modem connect, as a test sees them: label n reads "L<n>",
// message boxes, dialing lines and status panels are recorded, the modal
// dialing window is a local event loop (bounded, so a test can never hang in
// it), the number dialog answers what the test put in `number`.
class FakeModemUi : public rz::ConnectUi, public rz::ModemUi
{
  public:
    struct Box {
        QByteArray text;
        QByteArray caption;
        int flags;
    };

    QByteArray label(int n) const override { return "L" + QByteArray::number(n); }
    int msgBox(const QByteArray& text, const QByteArray& caption, int flags) override
    {
        boxes.append({text, caption, flags});
        return 1;
    }

    void showConnecting() override { connectingShown = true; }
    void setConnectingText(const QByteArray& caption, const QByteArray& line) override
    {
        connecting.append(caption + "|" + line);
    }
    void hideConnecting() override { connectingShown = false; }
    bool connectCancelRequested() const override { return cancelConnecting; }
    void setCallerEnabled(QObject* caller, bool enabled) override
    {
        callerEnabled = enabled;
        callerChanges.append({caller, enabled});
    }
    void showBusy(int kind, QObject*) override { busyKind = kind; }
    void hideBusy(QObject*) override { busyKind = -1; }
    void setStatusPanel(int panel, const QByteArray& text) override { panels[panel] = text; }
    void showConnected() override { shownConnected = true; }

    void dialingClear() override { lines.clear(); }
    void dialingAdd(const QByteArray& line) override { lines.append(line); }
    void dialingExec() override
    {
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop_, [this] { operatorCloses(); });
        limit.start(maxDialingMs);
        closed_ = false;
        if (onDialingShown)
            onDialingShown();
        if (!closed_)
            loop_.exec();
        closed_ = false;
    }
    void dialingClose() override
    {
        closed_ = true;
        loop_.quit();
    }
    // The operator's Close button: the dial is cancelled.
    void operatorCloses()
    {
        cancelled_ = true;
        dialingClose();
    }
    bool dialCancelled() const override { return cancelled_; }
    void setDialCancelled(bool cancelled) override { cancelled_ = cancelled; }

    std::optional<NumberEntry> askNumber() override
    {
        ++numberAsked;
        return number;
    }

    QList<Box> boxes;
    QByteArrayList lines;
    QByteArrayList connecting;
    std::map<int, QByteArray> panels;
    bool connectingShown = false;
    bool cancelConnecting = false;
    bool callerEnabled = true;
    QList<QPair<QObject*, bool>> callerChanges;
    bool shownConnected = false;
    int busyKind = -1;
    std::optional<NumberEntry> number;
    int numberAsked = 0;
    std::function<void()> onDialingShown;
    int maxDialingMs = 20000;

  private:
    QEventLoop loop_;
    bool closed_ = false;
    bool cancelled_ = false;
};
