/*
 * Lowers the soft file size limit around one callback; the hard limit stays, so the old value can
 * be set again without privileges.
 */
#include "support/filesizelimit.h"

#include <csignal>
#include <sys/resource.h>

bool withFileSizeLimit(long bytes, const std::function<bool()>& write)
{
    // By default SIGXFSZ ends the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    getrlimit(RLIMIT_FSIZE, &oldLimit);
    rlimit small = oldLimit;
    small.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = write();
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
    return written;
}
