/*
 * Checks the codes behind the basic GSM settings and the parser that turns a register listing into
 * a BasicListing. The converters for volume, networks, tones and holidays come first, because the
 * listing tests expect positions and items, not raw codes. readBasicListing goes on past a value
 * it cannot read: the field takes a default or stays an empty optional, and in most such cases a
 * line is added to errors. A table of cases then varies one register at a time and compares the
 * complete error text.
 */
#include "params/basicgsmcodes.h"
#include "params/basiclisting.h"

#include <gtest/gtest.h>

using namespace rz;

namespace
{

TEST(GsmVolumeCodes, CodesCountFromTheMiddleOutwards)
{
    // Code 0 is the middle position; odd codes step up from it and even codes step down. On five
    // steps the middle is 2, so codes 1 to 4 give 3, 1, 4 and 0.
    const int five[] = {2, 3, 1, 4, 0};
    const int seven[] = {3, 4, 2, 5, 1, 6, 0};
    for (int code = 0; code < 5; ++code) {
        EXPECT_EQ(volumePosition(code, VolumeScale::FiveSteps), five[code]) << code;
        EXPECT_EQ(volumeCode(five[code], VolumeScale::FiveSteps), code) << code;
    }
    for (int code = 0; code < 7; ++code) {
        EXPECT_EQ(volumePosition(code, VolumeScale::SevenSteps), seven[code]) << code;
        EXPECT_EQ(volumeCode(seven[code], VolumeScale::SevenSteps), code) << code;
    }
    // A code off the scale has no position, and the empty optional keeps it apart from position 0.
    EXPECT_EQ(volumePosition(5, VolumeScale::FiveSteps), std::nullopt);
    EXPECT_EQ(volumePosition(-1, VolumeScale::SevenSteps), std::nullopt);
    // Position 1 is two below the middle, 3, and the second step down is code 4.
    EXPECT_EQ(volumeCode(1, VolumeScale::SevenSteps), 4);
}

TEST(GsmSierraNetworks, ItemsAndTheirRegisterItems)
{
    // One list item stands for a pair of register values. Mode 2 is shared by items 0, 3 and 4, so
    // there the search order decides.
    const struct {
        int item, mode, order;
    } rows[] = {{0, 2, 0}, {1, 14, 2}, {2, 13, 2}, {3, 2, 2}, {4, 2, 1}};
    for (const auto& row : rows) {
        EXPECT_EQ(sierraNetworksOf(row.item).networkMode, row.mode) << row.item;
        EXPECT_EQ(sierraNetworksOf(row.item).searchOrder, row.order) << row.item;
        EXPECT_EQ(sierraItemOf(row.mode, row.order), row.item) << row.item;
    }
    EXPECT_EQ(sierraItemOf(14, 1), 1) << "the mode is tested first";
    // With mode 2, a search order that belongs to no item falls back to item 0.
    EXPECT_EQ(sierraItemOf(2, 5), 0);
    EXPECT_EQ(sierraItemOf(2, 7), 0);
}

TEST(GsmDisconnectTone, DisabledIs255AndUnknownCodesGiveNone)
{
    // Item 5 is the only one whose code differs from its number. Read back, a code that is neither
    // 255 nor a known item, such as 7, gives 0.
    EXPECT_EQ(disconnectToneCode(5), 255);
    EXPECT_EQ(disconnectToneCode(3), 3);
    EXPECT_EQ(disconnectToneItem(255), 5);
    EXPECT_EQ(disconnectToneItem(3), 3);
    EXPECT_EQ(disconnectToneItem(7), 0);
}

TEST(GsmHolidays, GatewayItemsAndTypedTexts)
{
    // The gateway puts the month first and uses no separator: "1224" is split into 12 and 24 and
    // turned round to "24.12".
    EXPECT_EQ(holidayOfGatewayItem("1224"), QByteArray("24.12"));
    EXPECT_EQ(holidayOfGatewayItem("0101"), QByteArray("01.01"));
    EXPECT_EQ(holidayOfGatewayItem("12"), std::nullopt);
    EXPECT_EQ(holidayOfGatewayItem(""), std::nullopt);

    for (const char* good : {"24.12", "1.5", "31.1", "01.12"})
        EXPECT_TRUE(isHolidayText(good)) << good;
    // The text must end right after the month. A comma would split the register value into two
    // entries, and a trailing carriage return is refused as well. Day and month are also checked
    // for range, so 32.01 and 15.13 fail.
    for (const char* bad : {"32.01", "00.00", "15.13", "abc", "", "24.", "24", "1.5,7", "1.5\r", "24.12x"})
        EXPECT_FALSE(isHolidayText(bad)) << bad;

    const QList<QByteArray> two = {"24.12", "1.5"};
    // The second argument is the index of the first holiday to write. Day and month are padded and
    // swapped, so "1.5" becomes "0501".
    EXPECT_EQ(holidayRegisterValue(two, 0), "1224,0501");
    EXPECT_EQ(holidayRegisterValue(two, 12), "");
    // One register takes twelve holidays: of fourteen, the first holds twelve with 11 commas
    // between them, and the start index 12 yields the last two.
    QList<QByteArray> fourteen;
    for (int day = 1; day <= 14; ++day)
        fourteen.append(QByteArray::number(day) + ".3");
    EXPECT_EQ(holidayRegisterValue(fourteen, 0).count(','), 11);
    EXPECT_EQ(holidayRegisterValue(fourteen, 12), "0313,0314");
}

TEST(GsmToneSlots, LettersRSTU)
{
    EXPECT_EQ(toneSlotLetter(0), 'R');
    EXPECT_EQ(toneSlotLetter(3), 'U');
    EXPECT_EQ(toneSlotOfLetter('T'), 2);
    EXPECT_EQ(toneSlotOfLetter('X'), std::nullopt);
    EXPECT_EQ(maxSmsTextLength, 118);
}

// A full answer in which the values differ enough to show a mix-up of fields. The third item of
// G06 is no date on purpose.
const QByteArray kFullListing = "AT&V0\r\n"
                                "G00=11,111111,111111,111111,111111,111111\r\n"
                                "G01=2,1,2\r\n"
                                "G02=2,3,4\r\n"
                                "G03=15,3,7\r\n"
                                "G04=2,6,5,5\r\n"
                                "G05=42\r\n"
                                "G06=1224,0101,12\r\n"
                                "G07=0501\r\n"
                                "G08=4,5,11,6,90\r\n"
                                "G09=311,3,4,255\r\n"
                                "G100=0\r\n"
                                "G103=0,2,1,14,2\r\n"
                                "\r\nOK\r\n";

TEST(GsmBasicListing, EveryRegisterReachesItsValue)
{
    QByteArray errors;
    const BasicListing l = readBasicListing(kFullListing, errors);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(l.callDelay, "4");
    EXPECT_EQ(l.minDigits, "5");
    EXPECT_EQ(l.maxDigits, "11");
    EXPECT_EQ(l.digitWait, "6");
    EXPECT_EQ(l.ringTimeoutToGsm, 90);
    EXPECT_EQ(l.gsmOptions, 311);
    EXPECT_EQ(l.dialTone, 3);
    // G09 packs four settings: option bits, dial tone, ring tone and disconnect tone, whose 255
    // becomes item 5 in the next check.
    EXPECT_EQ(l.ringTone, 4);
    EXPECT_EQ(l.disconnectToneItem, 5);
    EXPECT_EQ(l.siemensTx, 4) << "code 3 is two steps up";
    EXPECT_EQ(l.siemensRx, 0);
    EXPECT_EQ(l.wavecomEcho, 2);
    EXPECT_EQ(l.wavecomTx, 0) << "code 6 is three steps down";
    EXPECT_EQ(l.wavecomRx, 6);
    // Band value 5 is turned into list item 1, so the raw number must not be expected here.
    EXPECT_EQ(l.wavecomBandItem, 1);
    EXPECT_EQ(l.ericssonTx, 3);
    EXPECT_EQ(l.ericssonRx, 1);
    EXPECT_EQ(l.sierraTx, 1);
    EXPECT_EQ(l.sierraRx, 3);
    // Comes from the last two values of G103, mode 14 and order 2, through the table tested above.
    EXPECT_EQ(l.sierraItem, 1);
    EXPECT_EQ(l.motorolaDelay, 15);
    EXPECT_EQ(l.motorolaDuration, 3);
    EXPECT_EQ(l.motorolaTimeout, 7);
    // G06 and G07 are joined in that order. The item "12" is dropped without an error line.
    EXPECT_EQ(l.holidays, (QList<QByteArray>{"24.12", "01.01", "01.05"}));
    EXPECT_EQ(l.dtmfDelay, 42);
}

// One row of the table: the answer without its closing OK, which the test adds, the exact error
// text, and a check of the fields that matter to the row.
struct ListingCase {
    const char* name;
    QByteArray answer;
    QByteArray errors;
    std::function<void(const BasicListing&)> check;
};
// gtest finds this overload through the argument type and prints the name of a failed case instead
// of its raw bytes.
void PrintTo(const ListingCase& c, std::ostream* os)
{
    *os << c.name;
}

class GsmBasicListingCases : public ::testing::TestWithParam<ListingCase>
{
};

TEST_P(GsmBasicListingCases, UnreadableValueGivesItsDefaultAndLine)
{
    QByteArray errors;
    const BasicListing l = readBasicListing(GetParam().answer + "\r\nOK\r\n", errors);
    EXPECT_EQ(errors, GetParam().errors);
    GetParam().check(l);
}

// Acceptable values for the registers beside G08. Their order differs from the full listing, so
// registers have to be found by name. G05, G06 and G07 are absent, which adds no error line.
const QByteArray kRest =
    "G09=0,0,0,0\r\nG02=2,0,0\r\nG04=0,0,0,4\r\nG01=2,0,0\r\nG103=0,0,0,2,0\r\nG03=1,0,1\r\n";

const ListingCase kListingCases[] = {
    {"FourItemsOfG08", "G08=1,2,3,4\r\n" + kRest, "Basic settings - Timeout for ringing to GSM\n",
     [](const BasicListing& l) {
         // The fifth item is missing and becomes 120, while the four before it keep what was read.
         EXPECT_EQ(l.ringTimeoutToGsm, 120);
         EXPECT_EQ(l.digitWait, "4");
     }},
    {"ThreeItemsOfG08", "G08=1,2,3\r\n" + kRest,
     "Basic settings - Wait for next digit\nBasic settings - Timeout for ringing to GSM\n",
     [](const BasicListing& l) { EXPECT_EQ(l.digitWait, "3"); }},
    {"TextInG08IsTakenAsItStands", "G08=x,2,3,4,5\r\n" + kRest, "",
     [](const BasicListing& l) { EXPECT_EQ(l.callDelay, "x"); }},
    {"DisconnectToneSevenIsNone",
     "G08=1,2,3,4,5\r\nG09=0,0,0,7\r\nG02=2,0,0\r\nG04=0,0,0,4\r\nG01=2,0,0\r\nG103=0,0,0,2,0\r\nG03=1,0,"
     "1\r\n",
     "", [](const BasicListing& l) { EXPECT_EQ(l.disconnectToneItem, 0); }},
    {"UnreadableBitsAndTones",
     "G08=1,2,3,4,5\r\nG09=a\r\nG02=2,0,0\r\nG04=0,0,0,4\r\nG01=2,0,0\r\nG103=0,0,0,2,0\r\nG03=1,0,1\r\n",
     "Basic settings - SIM card number, Disable CLIP from GSM to ISDN, Init module after call, Siemens "
     "tone\nBasic settings - Dial tone\nBasic settings - Ring tone\nBasic settings - Generate disconnect "
     "tone "
     "to GSM\n",
     [](const BasicListing& l) {
         // The option bits have no default and stay empty, whereas the tones fall back to 0. One
         // bad register thus gives four error lines.
         EXPECT_EQ(l.gsmOptions, std::nullopt);
         EXPECT_EQ(l.dialTone, 0);
     }},
    {"ToneNumberTheListLacks",
     "G08=1,2,3,4,5\r\nG09=0,9,1,0\r\nG02=2,0,0\r\nG04=0,0,0,4\r\nG01=2,0,0\r\nG103=0,0,0,2,0\r\nG03=1,0,"
     "1\r\n",
     "Basic settings - Dial tone\n",
     [](const BasicListing& l) {
         // 9 is a number but not a tone in the list, so it gets the default and a line. The value
         // after it is still read.
         EXPECT_EQ(l.dialTone, 0);
         EXPECT_EQ(l.ringTone, 1);
     }},
    {"VolumeCodeOffTheScaleKeepsTheTrack",
     "G08=1,2,3,4,5\r\nG09=0,0,0,0\r\nG02=2,9\r\nG04=0,0,0,4\r\nG01=2,0,0\r\nG103=0,0,0,2,0\r\nG03=1,0,1\r\n",
     "Basic settings - Siemens reception volume\n",
     [](const BasicListing& l) {
         // Two different causes: transmit code 9 is a number off the scale and adds no line, while
         // the reception code is missing and does.
         EXPECT_EQ(l.siemensTx, std::nullopt);
         EXPECT_EQ(l.siemensRx, std::nullopt);
     }},
    {"WavecomWithoutBandAndOddEcho",
     "G08=1,2,3,4,5\r\nG09=0,0,0,0\r\nG02=2,0,0\r\nG04=7,1,2\r\nG01=2,0,0\r\nG103=0,0,0,2,0\r\nG03=1,0,1\r\n",
     "Basic settings - Wavecom echo cancelling\nBasic settings - Wavecom frequency bandwidths\n",
     [](const BasicListing& l) {
         // Echo value 7 is not accepted and the band is missing, so both stay empty. Transmit code
         // 1 between them still becomes position 4.
         EXPECT_EQ(l.wavecomEcho, std::nullopt);
         EXPECT_EQ(l.wavecomTx, 4);
         EXPECT_EQ(l.wavecomBandItem, std::nullopt);
     }},
    {"SierraGsmThen3g",
     "G08=1,2,3,4,5\r\nG09=0,0,0,0\r\nG02=2,0,0\r\nG04=0,0,0,4\r\nG01=2,0,0\r\nG103=0,0,0,2,1\r\nG03=1,0,"
     "1\r\n",
     "", [](const BasicListing& l) { EXPECT_EQ(l.sierraItem, 4); }},
    {"MotorolaShortAndNoDtmf",
     "G08=1,2,3,4,5\r\nG09=0,0,0,0\r\nG02=2,0,0\r\nG04=0,0,0,4\r\nG01=2,0,0\r\nG103=0,0,0,2,0\r\nG03=20\r\n",
     "Basic settings - Duration of keystroke\nBasic settings - Timeout between two dialed digits\n",
     [](const BasicListing& l) {
         // Only the first of three values is there; the timeout falls back to 1 with a line. The
         // DTMF delay is 1 as well, but without a line, because G05 is absent altogether.
         EXPECT_EQ(l.motorolaDelay, 20);
         EXPECT_EQ(l.motorolaTimeout, 1);
         EXPECT_EQ(l.dtmfDelay, 1);
     }},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, GsmBasicListingCases, ::testing::ValuesIn(kListingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GsmBasicListing, HolidaysBeyondTwentyFourAreLeftOut)
{
    QByteArray g06 = "G06=";
    // Builds 0101 to 0112, twelve days in January; the padding keeps the day at two digits.
    for (int i = 1; i <= 12; ++i)
        g06 += (i > 1 ? "," : "") + QByteArray("01") + QByteArray::number(i).rightJustified(2, '0');
    QByteArray g07 = g06;
    // Only the month follows '=' or a comma, so these replacements move the dates to February and
    // leave the days alone.
    g07.replace("G06=", "G07=").replace("=01", "=02").replace(",01", ",02");
    QByteArray errors;
    // 12 + 12 + 1 = 25 dates: 0301 is the one too many, so the last one kept is 0212, shown as
    // 12.02.
    const BasicListing l = readBasicListing(g06 + "\r\n" + g07 + ",0301\r\n", errors);
    ASSERT_EQ(l.holidays.size(), 24);
    EXPECT_EQ(l.holidays.front(), "01.01");
    EXPECT_EQ(l.holidays.back(), "12.02");
}

TEST(GsmToneDetection, FrequenciesAndLetters)
{
    const ToneDetection t = readToneDetection("I40=1000,0,1500,0\r\nI41=RSTRX\r\n\r\nOK\r\n");
    EXPECT_EQ(t.frequencies, (std::array<int, 4>{1000, 0, 1500, 0}));
    // The letters are kept as they come, even X, which has no tone slot.
    EXPECT_EQ(t.sequence, "RSTRX");

    // Four frequencies are required. With three, none are kept, and the letters of I41 are left
    // empty too although that line is complete.
    const ToneDetection three = readToneDetection("I40=1000,0,1500\r\nI41=RT\r\n\r\nOK\r\n");
    EXPECT_EQ(three.frequencies, (std::array<int, 4>{}));
    EXPECT_EQ(three.sequence, "");
}

} // namespace
