#pragma once

#include <functional>

// Runs `write` with the process's file size limit at `bytes`, so that writes
// beyond it fail (EFBIG) as on a full disk, also for root; the limit and the
// SIGXFSZ handling are restored afterwards.
bool withFileSizeLimit(long bytes, const std::function<bool()>& write);
