#pragma once

#include <functional>
#include <optional>
#include <string>

namespace rz
{

// Which firmware file a gateway may take, for the firmware page and for the
// upgrade's own check of the unit it finds on the port.

// The versions in the identification text ("... SW : <boot>/<firmware>").
struct GatewayVersions {
    std::string boot;
    std::string firmware;
};
// None when the text holds no "SW : ", no "/", or no "/" after "SW : ".
std::optional<GatewayVersions> versionsFromIdentification(const std::string& text);

// "D7403-U-" (that case), then two digits "." two digits "." two digits; anything may follow.
bool firmwareFileNameOk(const std::string& fileName);

enum class UpgradeFileCheck {
    Accepted = 0,
    Refused = 1,    // the gateway's boot firmware takes no file of this version
    NotANumber = 2, // a version part is not a two-digit number: the upgrade must not go on
    NotRead = 3,    // the gateway's versions were not read
};

// The file name without its folder against the gateway's boot version
// ("02.36.00"): a boot firmware 2.00 to 2.36 takes only files 2.20.xx; any
// other boot version takes any file. Every part is read within its two
// characters; anything else there is NotANumber.
UpgradeFileCheck checkUpgradeFile(const std::string& fileName, const std::optional<std::string>& bootVersion);

// The VoIP board is loaded over the network from gateway firmware 2.30 on.
// The firmware version is the identification text after its first "/",
// read as major "." minor "." anything; a text that does not start that way
// is taken as too old.
bool voipUpgradeSupported(const std::string& identification);

// A check for FwUpgradeThread::unitCheck: the boot version is taken from the
// unit's own identification answer on the port ("B-" up to the next blank)
// and the file must be Accepted for it.
std::function<bool(const std::string& identification)> unitTakesFile(const std::string& fileName);

} // namespace rz
