#pragma once

#include "firmware/ucmd/boardloader.h"
#include "firmware/ucmd/loaderview.h"

#include <QThread>

namespace rz::ucmd
{

// Runs one board-loader upgrade (image buffer, then the run) off the GUI
// thread. The list lines go out through signals that carry the run's
// generation, so a receiver can drop those of an older run; a requested
// interruption is the closing of the window and ends the run as cancelled.
// The owner parses the argument vector before start() and releases the log,
// socket and image after the thread has finished.
class BoardLoaderThread : public QThread, private LoaderView
{
    Q_OBJECT
  public:
    // `clock`: as BoardLoader's.
    BoardLoaderThread(quint64 generation, const LoaderTimings& timings, LoaderClock* clock = nullptr);
    ~BoardLoaderThread() override;

    BoardLoader& loader() { return loader_; }
    quint64 generation() const { return generation_; }
    // Valid once the thread has finished.
    const LoaderResult& result() const { return result_; }

  signals:
    void lineAdded(quint64 generation, const QString& text);
    void lineSet(quint64 generation, int index, const QString& text);

  protected:
    void run() override;

  private:
    void addLine(const QString& text) override;
    void setLine(int index, const QString& text) override;
    bool isOpen() override;

    const quint64 generation_;
    BoardLoader loader_;
    LoaderResult result_;
};

} // namespace rz::ucmd
