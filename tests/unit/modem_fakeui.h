#pragma once

#include "link/modemui.h"

#include <QByteArrayList>
#include <QEventLoop>
#include <QTimer>
#include <functional>

// The windows of a modem dial, as a test sees them: label n reads "L<n>",
// message boxes and dialing lines are recorded, the modal dialing window is
// a local event loop (bounded, so a test can never hang in it).
class FakeModemUi : public rz::ModemUi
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

    void connectingShow(const QByteArray& caption, const QByteArray& line) override
    {
        connecting.append(caption + "|" + line);
        connectingShown = true;
    }
    void connectingHide() override { connectingShown = false; }
    bool connectingCancelled() const override { return cancelConnecting; }

    QList<Box> boxes;
    QByteArrayList lines;
    QByteArrayList connecting;
    bool connectingShown = false;
    bool cancelConnecting = false;
    std::function<void()> onDialingShown;
    int maxDialingMs = 20000;

  private:
    QEventLoop loop_;
    bool closed_ = false;
    bool cancelled_ = false;
};
