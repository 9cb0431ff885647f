#pragma once

#include "monitor/core/pagedlisting.h"

namespace rz
{

// Fills the hooks a caller left empty: the wall clock in whole seconds, a
// short event-processing wait, never cancelled, nothing shown, never full.
void fillListingHooks(PagedListingHooks& hooks);

// The answer ends with "OK" and a line break (two characters).
bool endsWithOkLine(const QByteArray& answer);

// The end handshake: "\r\n\r\n" then "\r\n", each answer read and dropped,
// so the gateway leaves a listing it is still paging. `readWhole` reads the
// first answer with readAnswer, else with commRead after 200 ms. It is a
// block of its own, still within the download's time.
void leaveListing(Link& link, DownloadBound& bound, bool readWhole);

// Cuts what comes before the first `key` (the echo and anything else) and
// notes that the key was seen; until it has been, a text without it is
// dropped whole.
void cutBeforeKey(QByteArray& text, const QByteArray& key, bool& keySeen);

} // namespace rz
