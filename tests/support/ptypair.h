#pragma once

#include <QByteArray>
#include <QString>

// A pseudo-terminal for tests: the tool opens slavePath() as its serial
// port; the test plays the far end through the master side.
class PtyPair
{
  public:
    PtyPair();
    ~PtyPair();
    bool isValid() const { return master_ >= 0; }
    QString slavePath() const { return slavePath_; }
    void write(const QByteArray& data);
    // Everything the tool sent within `ms`.
    QByteArray read(int ms);

  private:
    int master_ = -1;
    int slaveKeepAlive_ = -1;
    QString slavePath_;
};
