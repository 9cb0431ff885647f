#pragma once

#include <cstdio>
#include <string>

namespace rz
{

// The serial loader's log: "Q6wd-com.log" in the per-user data folder.
std::string defaultPortLogPath();

// Opens a port log for writing, readable and writable by its owner only (also
// when an older file was more open): truncated when `truncate`, else appended
// to. The folder is created where missing. Null when it cannot be opened.
std::FILE* openPortLog(const std::string& path, bool truncate);

} // namespace rz
