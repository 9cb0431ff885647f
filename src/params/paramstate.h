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
    TParametres parametres;
    // Working copies that their pages edit in place and copy to and from
    // parametres.
    std::array<TOutgoing, 8> outgoingWork;
    std::array<TIncoming, 4> incomingWork;
    std::array<TNetwork, 8> networkWork;
    // Error list of one load or save run with the gateway: whole lines, each
    // ending in "\n".
    QByteArray sectionErrors;
    std::array<bool, DirtyCount> sectionDirty{};

    bool anyDirty() const;
    void clearDirty();
};

} // namespace rz
