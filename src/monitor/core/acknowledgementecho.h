#pragma once

#include <QByteArray>

#include <optional>

namespace rz
{

// Nothing but line ends, or nothing at all.
bool onlyLineEnds(const QByteArray& text);

// The "#" by which the gateway ends the record-by-record listing, alone or
// with its line end.
bool isListingEndHash(const QByteArray& answer);

// What the gateway has shown of its echo during one call data Load & delete,
// and so what a "#" alone means when it answers the program's "#". A
// gateway whose echo is on sends back the load's command and each "#"
// before its answer, glued to it or alone; one whose echo is off ends the
// listing with a "#" of its own. Only what this load has shown of "#"
// itself tells them apart: a command's echo proves nothing of it.
class AcknowledgementEcho
{
  public:
    // What a "#" alone (at most its line end after it) answering the
    // program's "#" is.
    enum class LoneHash {
        End,    // the listing's end: the gateway has shown no echo of "#"
        Echo,   // the echo: an earlier "#" came back ahead of a record
        Either, // the command was echoed and nothing is known of "#" yet
    };

    // The load's first answer came with the command's echo ahead of it.
    void commandEchoed() { commandEcho_ = true; }
    // An answer to the program's "#" showed whether the gateway echoes it:
    // a "#" ahead of a record, or a record without one.
    void hashAnswered(bool echoed) { hashEcho_ = echoed; }
    // The gateway has shown that it echoes "#": the answer after the echo
    // is still to come.
    bool echoes() const { return hashEcho_ == true; }
    LoneHash loneHash() const;

  private:
    bool commandEcho_ = false;
    std::optional<bool> hashEcho_;
};

} // namespace rz
