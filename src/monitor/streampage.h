#pragma once

#include "link/workerslot.h"
#include "monitor/monitorfile.h"
#include "monitor/monitorhost.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace rz
{

class Link;
class MonitorMemo;
class Labels;

// What the streaming pages share: the host, the memo that shows the stream,
// the topic's entry and leave steps, and the link's writes with the message
// of a write that was not made in full.
class StreamPage : public QWidget
{
    Q_OBJECT
  public:
    StreamPage(MonitorHost& host, const char* name, QWidget* parent = nullptr);

    MonitorMemo* memo() const { return memo_; }
    // A run of the page's activity goes on (worker or Telnet mode).
    virtual bool running() const = 0;
    // Leaving the topic would end something running now.
    virtual bool leaveEndsWork() const { return running(); }
    // Entering and leaving the page's topic; false from leave() keeps the
    // page on show (a write failed). Both pause the page's reader first: a
    // topic chosen again while its work runs talks to the gateway too.
    void enter();
    bool leave();
    virtual void applyLabels(const Labels& labels) = 0;

  protected:
    // The slot of the page's reader on the serial and modem links. Every
    // write of the page, and its whole leave step, pauses the reader's read
    // first (ReadPause).
    virtual WorkerSlotBase& reader() = 0;
    // The page's own entry and leave steps.
    virtual void enterTopic() = 0;
    virtual bool leaveTopic() = 0;
    // A child control under its own name, with its built-in text.
    template <typename T>
    static T* control(const char* name, QWidget* parent, const QString& text = QString())
    {
        auto* w = new T(parent);
        w->setObjectName(QString::fromLatin1(name));
        if constexpr (requires { w->setText(text); })
            if (!text.isEmpty())
                w->setText(text);
        return w;
    }

    Link& link() { return host_.link(); }
    QByteArray label(int n) const;
    QByteArray labelOrDefault(int n, const QByteArray& builtIn) const;
    // Writes `data`; true when all of it was written.
    bool written(const QByteArray& data);
    // Label 56 under the caption of label 47, with the error icon; on a link
    // the far end ended, the lost-link road instead.
    void communicationFailed();
    // An edit whose text goes to the gateway: a character the chosen
    // language's code page has no byte for is refused as it is typed.
    void holdGatewayText(QLineEdit* edit);
    // The edits' texts can go to the gateway; otherwise label 1160 says why
    // and false.
    bool gatewayTextsFit(const QList<const QLineEdit*>& edits);
    bool overTelnet() const;

    MonitorHost& host_;
    MonitorMemo* memo_ = nullptr;
};

// A streaming page whose stream also goes to a file: two groups of choices
// on top, a row with the page's buttons, the file name, "..." and "Save to
// file", and the memo below.
class SavedStreamPage : public StreamPage
{
    Q_OBJECT
  public:
    struct Names {
        const char* page;
        const char* memo;
        const char* fileEdit;
        const char* fileButton;
        const char* saveBox;
        const char* defaultFile; // in the documents folder
    };
    SavedStreamPage(MonitorHost& host, const Names& names, QWidget* parent = nullptr);

    // Routed Telnet text, written while "Save to file" is checked.
    void writeRouted(const QByteArray& text) { writeSaved(text); }
    // The file named in the edit; a run already writing keeps its own.
    QLineEdit* fileEdit() const { return fileEdit_; }

  protected:
    void writeSaved(const QByteArray& text);
    // Opens the file named in the edit unless it is open, and writes the
    // header with `title`. A file that cannot be opened is reported: false.
    bool startFile(const QByteArray& title);
    // The run is over: the file is closed and the load and save controls
    // are usable again.
    void endRun(bool menusToo);
    // The groups on top, then `row` (which holds the file controls where the
    // page wants them), then the memo.
    void layOut(QWidget* left, QWidget* right, const QList<QWidget*>& row);

    QLineEdit* fileEdit_;
    QPushButton* fileButton_;
    QCheckBox* saveBox_;
    MonitorFile file_;
};

} // namespace rz
