#pragma once

namespace rz
{

inline constexpr const char* programVersion = "2.0k";
// The oldest gateway firmware the program supports, as the About box shows it.
inline constexpr const char* minFirmwareVersion = "V-02.30.15 and higher";

} // namespace rz
