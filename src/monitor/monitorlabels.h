#pragma once

namespace rz::monitorlabel
{

// Messages of the streaming pages that refuse what they cannot do.
constexpr int FileNotOpened = 1095;
constexpr int CalledNumberInvalid = 1096;
constexpr int CommandInvalid = 1097;
// The far end ended the link under a page's reader or stream.
constexpr int HungUp = 1173;

} // namespace rz::monitorlabel
