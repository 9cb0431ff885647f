#pragma once

#include "params/parametres.h"
#include "params/sectionmask.h"

#include <QByteArray>
#include <array>

namespace rz
{

// The configuration shared by the pages, the whole-configuration commands
// and the parameter file. One instance lives for the whole run; tests make
// their own.
struct ParamState {
    Parametres parametres;
    // Working copies that their pages edit in place and copy to and from
    // parametres.
    std::array<OutgoingRecord, 8> outgoingWork;
    std::array<IncomingRecord, 4> incomingWork;
    std::array<NetworkRecord, 8> networkWork;
    // Error list of one load or save run with the gateway: whole lines, each
    // ending in "\n".
    QByteArray sectionErrors;
    std::array<bool, DirtyCount> sectionDirty{};
    // Listings one page's load hands to a later page's load in the same
    // whole load ("AT&V0" for the groups, "AT&Vi" for the network lists);
    // empty outside a whole load, when each page asks for its own.
    QByteArray answerCacheV0;
    QByteArray answerCacheVI;

    void clearAnswerCaches()
    {
        answerCacheV0.clear();
        answerCacheVI.clear();
    }

    bool anyDirty() const;
    void clearDirty();
};

} // namespace rz
