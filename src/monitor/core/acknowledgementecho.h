#pragma once

#include <QByteArray>

namespace rz
{

// Nothing but line ends, or nothing at all.
bool onlyLineEnds(const QByteArray& text);

// The "#" by which the gateway ends the record-by-record listing, alone or
// with its line end.
bool isListingEndHash(const QByteArray& answer);

// What the gateway has shown of its echo during one call data Load & delete.
// A gateway whose echo is on sends back the load's command and each "#" of
// the program before its answer, glued to it or alone; the answer to a "#"
// that begins with a "#" is told by what the gateway has shown so far, never
// by how soon more text follows it.
class AcknowledgementEcho
{
  public:
    // An answer read before the first "#": the command's echo is in it or not.
    void takeCommandAnswer(const QByteArray& answer);
    // The answer to the program's "#", less that "#"'s echo. A "#" glued to
    // more than a line end is an echo (a record or the listing's end comes
    // after it); a "#" alone, or with a line end, is the echo of a gateway
    // that has shown its echo and the end of one that has not. An answer
    // that comes without the "#" shows that the gateway does not echo it.
    QByteArray lessEcho(const QByteArray& answer);
    // The gateway has shown that it echoes: after the echo of a "#" its
    // answer is still to come.
    bool echoes() const { return echoes_; }

  private:
    bool echoes_ = false;
};

} // namespace rz
