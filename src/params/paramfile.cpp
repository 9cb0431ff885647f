/*
 * Saves and loads a gateway's parameter file by running a table of section steps, each chosen by a
 * bit in the caller's mask. A save opens the existing file, writes the identity and the chosen
 * sections into it and stores it. A load runs the chosen readers independently, so one unreadable
 * section is reported and the next is still tried. The stored identity matters to both: it sets
 * the length of the group maps on saving, and a load of the full mask replaces it.
 */
#include "params/paramfile.h"

#include "params/parammessages.h"
#include "params/paramsections.h"
#include "params/sectionio.h"
#include "params/sectionmask.h"
#include "platform/inifile.h"

#include <exception>
#include <functional>

namespace rz
{

namespace
{

const QByteArray kGate = "Gate";

// One row ties a mask bit to its message, writer and reader. The signatures are the same for all
// rows so that the loops can call them alike; most rows ignore the channel count, the error text
// or the PIN.
struct SectionStep {
    int bit;
    const char* message; // shown when the section cannot be read
    std::function<void(IniFile&, const Parametres&, int channels, QByteArray& errors)> write;
    std::function<void(const IniFile&, Parametres&, qint32 defaultPin)> read;
};

// Both routines run the sections in this order.
const std::vector<SectionStep>& steps()
{
    // Built at the first call and shared afterwards. A new section needs a row here, or neither
    // saving nor loading will touch it, and its position sets when it runs.
    static const std::vector<SectionStep> table{
        {MaskSystem,
         "Error during reading system parametres from gate file, other parametres may be loaded succesfuly.",
         [](IniFile& ini, const Parametres& p, int, QByteArray&) { writeSystemSection(ini, p.system); },
         [](const IniFile& ini, Parametres& p, qint32 pin) { readSystemSection(ini, p.system, pin); }},
        {MaskVoip,
         "Error during reading ethernet parametres from gate file, other parametres may be loaded "
         "succesfuly..",
         [](IniFile& ini, const Parametres& p, int, QByteArray&) { writeVoipSections(ini, p.ethernet); },
         [](const IniFile& ini, Parametres& p, qint32) { readVoipSections(ini, p.ethernet); }},
        {MaskIsdn,
         "Error during reading ISDN parametres from gate file, other parametres may be loaded succesfuly..",
         [](IniFile& ini, const Parametres& p, int, QByteArray&) { writeIsdnSection(ini, p.isdn); },
         [](const IniFile& ini, Parametres& p, qint32) { readIsdnSection(ini, p.isdn); }},
        {MaskPortModes,
         "Error during reading port modes parametres from gate file, other parametres may be loaded "
         "succesfuly..",
         [](IniFile& ini, const Parametres& p, int, QByteArray&) { writePortModesSection(ini, p.portModes); },
         [](const IniFile& ini, Parametres& p, qint32) { readPortModesSection(ini, p.portModes); }},
        {MaskBasic,
         "Error during reading GSM basic parametres from gate file, other parametres may be loaded "
         "succesfuly..",
         [](IniFile& ini, const Parametres& p, int, QByteArray&) { writeGsmSection(ini, p.basic); },
         [](const IniFile& ini, Parametres& p, qint32) { readGsmSection(ini, p.basic); }},
        {MaskGroups,
         "Error during reading Group assignment parametres from gate file, other parametres may be loaded "
         "succesfuly..",
         [](IniFile& ini, const Parametres& p, int channels, QByteArray& errors) {
             // The one writer that uses the channel count and adds to the error text. A channel
             // with an invalid group is noted there and does not stop the save.
             writeGroupsSection(ini, p, channels, errors);
         },
         [](const IniFile& ini, Parametres& p, qint32) { readGroupsSection(ini, p); }},
        {MaskOutgoing,
         "Error during reading Outgoing groups parametres from gate file, other parametres may be loaded "
         "succesfuly..",
         [](IniFile& ini, const Parametres& p, int, QByteArray&) { writeOutgoingSection(ini, p.outgoing); },
         [](const IniFile& ini, Parametres& p, qint32) { readOutgoingSection(ini, p.outgoing); }},
        {MaskIncoming,
         "Error during reading Incoming groups parametres from gate file, other parametres may be loaded "
         "succesfuly..",
         [](IniFile& ini, const Parametres& p, int, QByteArray&) { writeIncomingSection(ini, p); },
         [](const IniFile& ini, Parametres& p, qint32) { readIncomingSection(ini, p); }},
        {MaskNetwork,
         "Error during reading Network list parametres from gate file, other parametres may be loaded "
         "succesfuly..",
         [](IniFile& ini, const Parametres& p, int, QByteArray&) { writeNetworkSection(ini, p); },
         [](const IniFile& ini, Parametres& p, qint32) { readNetworkSection(ini, p); }},
        {MaskAutorouting,
         "Error during reading Autorouting table parametres from gate file, other parametres may be loaded "
         "succesfuly..",
         [](IniFile& ini, const Parametres& p, int, QByteArray&) {
             writeAutoroutingSection(ini, p.autorouting);
         },
         [](const IniFile& ini, Parametres& p, qint32) { readAutoroutingSection(ini, p.autorouting); }},
        {MaskExtensions,
         "Error during reading Mobility Extension table parametres from gate file, other parametres may be "
         "loaded succesfuly..",
         [](IniFile& ini, const Parametres& p, int, QByteArray&) {
             writeExtensionSection(ini, p.extensions);
         },
         [](const IniFile& ini, Parametres& p, qint32) { readExtensionSection(ini, p.extensions); }},
        {MaskLcr,
         "Error during reading LCR table parametres from gate file, other parametres may be loaded "
         "succesfuly..",
         [](IniFile& ini, const Parametres& p, int, QByteArray&) { writeLcrSection(ini, p.lcr); },
         [](const IniFile& ini, Parametres& p, qint32) { readLcrSection(ini, p.lcr); }},
    };
    return table;
}

// Channels of the group maps: from the stored ATI3 answer, or, when it
// names no kind (an answer that lost its leading blank), from the kind
// already known, so that a map is never cut to two channels.
int channelsToWrite(const GatewayIdentity& identity)
{
    return channelsOfKind(kindOfStoredAnswer(identity.ati3Answer, identity.gatewayType));
}

} // namespace

// Both pointers may be null: without messages no box is shown, and without lastCommandOk the load
// result depends on the sections alone.
ParamFile::ParamFile(GatewayIdentity& identity, ParamMessages* messages, bool* lastCommandOk)
    : identity_(identity), messages_(messages), lastCommandOk_(lastCommandOk)
{
}

// The identity is written whatever the mask holds, even for a single section. The result tells
// just whether the file could be read and stored; invalid group assignments are gathered in
// writeErrors_ and the call still returns true.
bool ParamFile::saveToFile(const Parametres& p, const QString& path, int sectionMask)
{
    error_.clear();
    writeErrors_.clear();
    IniFile ini(path);
    if (!ini.isReadable()) {
        // Writing it would replace the sections we cannot see.
        error_ = ini.errorString();
        return false;
    }
    ini.setOwnerOnly(true);

    // Quoted where needed so that a leading blank (" ZQ") survives reading.
    ini.writeString(kGate, "ati3", quotedWhereNeeded(identity_.ati3Answer));
    ini.writeString(kGate, "ati4", quotedWhereNeeded(identity_.ati4Answer));

    // Taken from the identity and not from the parameters: a ZX gateway gets maps of 8 digits, a
    // ZW gateway 16.
    const int channels = channelsToWrite(identity_);
    for (const SectionStep& step : steps()) {
        if (sectionMask & step.bit)
            step.write(ini, p, channels, writeErrors_);
    }
    if (!ini.save()) {
        error_ = ini.errorString();
        return false;
    }
    return true;
}

// Reads the chosen sections into p, which is changed in place. When a section fails, the values it
// had already stored stay in p, so a false result does not mean that p is unchanged.
bool ParamFile::loadFromFile(Parametres& p, const QString& path, int sectionMask)
{
    error_.clear();
    const IniFile ini(path);
    if (!ini.isReadable()) {
        // Nothing is read, so nothing is replaced by defaults either.
        error_ = ini.errorString();
        return false;
    }

    // A page's Defaults reads one section of defaults.ini and must not
    // change which gateway is being worked on.
    if ((sectionMask & MaskAll) == MaskAll) {
        const SectionReader gate(ini, kGate);
        identity_.ati3Answer = gate.value("ati3", " ZQ");
        identity_.ati4Answer = gate.value("ati4", "");
        // Must come after the ATI3 answer is replaced, since the kind is derived from the new
        // text. If that names no kind, the former one stays.
        identity_.gatewayType = kindOfStoredAnswer(identity_.ati3Answer, identity_.gatewayType);
    }

    bool failed = false;
    for (const SectionStep& step : steps()) {
        if (!(sectionMask & step.bit))
            continue;
        // The try block stands inside the loop so that a failure ends one section and not the
        // whole load.
        try {
            step.read(ini, p, shippedDefaultPin);
        } catch (const FieldError&) {
            failed = true;
            reportSectionError(step.message);
        } catch (const std::exception&) {
            // Other standard exceptions count as a failed section too, so they do not leave the
            // loop.
            failed = true;
            reportSectionError(step.message);
        }
    }
    if (failed)
        return false;
    // With every section read, the shared flag still decides. Loading never sets it to true, so a
    // false left from before the call is returned here.
    return lastCommandOk_ ? *lastCommandOk_ : true;
}

// Clears the shared flag first, whether or not there is a receiver for the message.
void ParamFile::reportSectionError(const QByteArray& text)
{
    if (lastCommandOk_)
        *lastCommandOk_ = false;
    if (messages_)
        messages_->msgBox(text, messages_->labelOrDefault(47, "Error"),
                          ParamMessages::MbOk | ParamMessages::MbIconError);
}

} // namespace rz
