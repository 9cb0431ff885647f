/*
 * Reads version numbers out of a gateway's identification text and out of firmware file names, and
 * decides from them whether a file may go to the unit. The functions work on their arguments alone
 * and keep no state. The decision is made in checkUpgradeFile; the callable from unitTakesFile
 * cuts the boot version out of an identification text and hands it there. Text that cannot be
 * parsed ends as an empty optional, as false or as a result other than Accepted.
 */
#include "firmware/serial/upgradecheck.h"

#include <algorithm>
#include <cctype>

namespace rz
{

namespace
{

const std::string filePrefix = "D7403-U-";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Two digits at `at` as a number; none when the text is too short or they are not digits.
std::optional<int> twoDigits(const std::string& text, std::size_t at)
{
    // The length is tested first, so both index accesses stay inside the text: for "02.36.00" and
    // `at` 6 the last index read is 7.
    if (text.size() < at + 2 || !isDigit(text[at]) || !isDigit(text[at + 1]))
        return std::nullopt;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

} // namespace

std::optional<GatewayVersions> versionsFromIdentification(const std::string& text)
{
    const std::size_t sw = text.find("SW : ");
    const std::size_t firstSlash = text.find('/');
    if (sw == std::string::npos || firstSlash == std::string::npos)
        return std::nullopt;
    const std::size_t bootStart = sw + 5;
    const std::size_t bootEnd = text.find('/', bootStart);
    if (bootEnd == std::string::npos)
        return std::nullopt;
    // "SW : 02.36.00/02.30.01" gives boot "02.36.00" and firmware "02.30.01"; the firmware part
    // takes everything up to the end of the text, line ends included.
    return GatewayVersions{text.substr(bootStart, bootEnd - bootStart), text.substr(firstSlash + 1)};
}

namespace
{

// A decimal number after optional blanks and an optional sign, as the
// version's "%d" reads it; `at` moves behind it.
std::optional<long> leadingNumber(const std::string& text, std::size_t& at)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    const std::size_t digits = at;
    long value = 0;
    // The bound keeps the value at 999999 or less, so it cannot overflow. Digits left over stay at
    // `at`, so an overlong major number fails the test for "." in voipUpgradeSupported.
    for (; at < text.size() && isDigit(text[at]) && value < 100000; ++at)
        value = value * 10 + (text[at] - '0');
    if (at == digits)
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

bool voipUpgradeSupported(const std::string& identification)
{
    const std::size_t slash = identification.find('/');
    if (slash == std::string::npos)
        return false;
    std::size_t at = slash + 1;
    const std::optional<long> major = leadingNumber(identification, at);
    if (!major || at >= identification.size() || identification[at] != '.')
        return false;
    ++at;
    const std::optional<long> minor = leadingNumber(identification, at);
    if (!minor)
        return false;
    // "02.30.01" reads as 2 and 30 and passes, "2.29" does not, and "3.0" passes by its major
    // number alone.
    return *major >= 3 || (*major == 2 && *minor >= 30);
}

bool firmwareFileNameOk(const std::string& fileName)
{
    // Sixteen characters are the 8 of the prefix and the 8 of "02.20.01"; this test must come
    // before the fixed indexes below.
    if (fileName.size() < 16 || fileName.compare(0, filePrefix.size(), filePrefix) != 0)
        return false;
    for (std::size_t at : {8u, 9u, 11u, 12u, 14u, 15u}) {
        if (!isDigit(fileName[at]))
            return false;
    }
    return fileName[10] == '.' && fileName[13] == '.';
}

UpgradeFileCheck checkUpgradeFile(const std::string& fileName, const std::optional<std::string>& bootVersion)
{
    if (!bootVersion)
        return UpgradeFileCheck::NotRead;
    std::string lower = fileName;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    std::string prefix = filePrefix;
    std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // A name shorter than the prefix compares unequal too, so the substr below cannot start past
    // the end.
    if (lower.compare(0, prefix.size(), prefix) != 0)
        return UpgradeFileCheck::NotANumber;
    const std::string version = lower.substr(prefix.size());
    const std::optional<int> major = twoDigits(version, 0);
    const std::optional<int> minor = twoDigits(version, 3);
    const std::optional<int> patch = twoDigits(version, 6);
    const std::optional<int> bootMajor = twoDigits(*bootVersion, 0);
    const std::optional<int> bootMinor = twoDigits(*bootVersion, 3);
    if (!major || !minor || !patch || !bootMajor || !bootMinor)
        return UpgradeFileCheck::NotANumber;
    // Boot "02.36.00" goes on to the test of the file's version; "02.37.00" and "03.00.00" are
    // accepted here whatever that version is.
    if (*bootMajor != 2 || *bootMinor > 36)
        return UpgradeFileCheck::Accepted;
    if (*major == 2 && *minor == 20)
        return UpgradeFileCheck::Accepted;
    return UpgradeFileCheck::Refused;
}

std::function<bool(const std::string&)> unitTakesFile(const std::string& fileName)
{
    return [fileName](const std::string& identification) {
        const std::size_t at = identification.find("B-");
        if (at == std::string::npos)
            return false;
        const std::size_t end = identification.find_first_of(" \r\n", at + 2);
        // With "B-02.36.00 " at the start, `at` is 0 and `end` is 10, so 8 characters are taken;
        // without a blank or line end, npos as the length takes the rest.
        const std::string boot = identification.substr(at + 2, end == std::string::npos ? end : end - at - 2);
        return checkUpgradeFile(fileName, boot) == UpgradeFileCheck::Accepted;
    };
}

} // namespace rz
