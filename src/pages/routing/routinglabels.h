/*
 * Gives names to the numbers under which the routing pages and their dialogs look up texts.
 * refuseRow uses such a number directly as an index into the host's labels, so changing a value
 * changes the text shown.
 */
#pragma once

namespace rz::routinglabel
{

// Labels of the routing pages and their row dialogs.
constexpr int Add = 302;
constexpr int Remove = 303;
constexpr int RemoveAll = 304;
constexpr int Edit = 92;
constexpr int Cancel = 90;
constexpr int NetTab = 356;
constexpr int ReplacedTable = 357;
constexpr int PrefixTable = 358;
constexpr int NetworkId = 359;
constexpr int DefaultDigits = 360;
constexpr int EntryPrefix = 361;
constexpr int ReplacedWith = 362;
constexpr int Digits = 363;
constexpr int EntryHelp = 364;
constexpr int AddPrefix = 365;
constexpr int EditPrefix = 482;
constexpr int PriTable = 646;
constexpr int PriTableFull = 783;
constexpr int ReplacedTooLong = 791;
constexpr int PrefixesTooMany = 866;
constexpr int NotPrefixText = 1090;
// TablePage::newRowClick refuses with this one once the list holds as many rows as the table's
// capacity.
constexpr int TableFull = 77;
constexpr int FieldsMissing = 403;
constexpr int NamesTooLong = 455;
constexpr int LcrAdd = 407;
constexpr int LcrEdit = 408;
constexpr int AutoDial = 851;
constexpr int AutoCallback = 852;
constexpr int AutoReject = 853;
constexpr int AutoIgnore = 854;
constexpr int AutoTone = 855;
constexpr int AutoDisa = 856;

} // namespace rz::routinglabel
