/*
 * Describes the controls of the incoming call page as a list: kind, name, caption number, built-in
 * text and limits. The page adds this list to its fields, has them built and then fetches each
 * control by the name given here, so a renamed entry has to be renamed there too. Every entry is
 * marked with its own change rule, and the page connects handlers that store the values.
 */
#include "pages/gsm/incomingpage.h"

namespace rz
{

// The group controls store into the record of the shown group by the
// page's own handlers; the framework builds, labels and filters them.
QList<Field> incomingFields()
{
    // The position of a mode item is the mode number stored in the record, and it also selects the
    // help text, label 457 + mode. Item 4, call back or refuse after ring, is therefore mode 4
    // with label 461; an item inserted in between would renumber the modes after it.
    QList<Field> fields{
        Field::combo("cbInMode", {{348, "Reject incoming calls", {}},
                                  {349, "Ignore incoming calls", {}},
                                  {350, "Accept incoming calls + voice message", {}},
                                  {351, "Accept incoming calls + dialtone", {}},
                                  {352, "After ring, call back/refuse", {}},
                                  {353, "After ring, call back/ignore", {}},
                                  {354, "Report to PC + voice message", {}},
                                  {355, "Report to PC + dialtone", {}}})
            .caption("lbInMode", 335, "Mode :")
            .ownChangeRule(),
        Field::spin("seInMin", 0, 20, 3).caption("lbInMin", 336, "Min digits in DTMF : ").ownChangeRule(),
        Field::spin("seInMax", 0, 20, 3).caption("lbInMax", 337, "Max digits in DTMF : ").ownChangeRule(),
        Field::spin("seInTour", 0, 20, 10)
            .caption("lbInTour", 338, "Tour for enterign DTMF digits [s] :  ")
            .ownChangeRule(),
        Field::spin("seInDay", 0, 100, 1)
            .caption("lbInDay", 339, "Day of deleting incoming stats : ")
            .ownChangeRule(),
        Field::edit("edInPrefix", 15).caption("lbInPrefix", 340, "Prefix before DISA : ").ownChangeRule(),
        Field::edit("edInClip", 7).caption("lbInClip", 341, "Clip : ").ownChangeRule(),
        Field::spin("seInSeparator", 0, 99, 0)
            .caption("lbInSeparator", 448, "Clip to VoIP separator :")
            .ownChangeRule(),
        Field::spin("seInTime", 0, 240, 0)
            .caption("lbInTime", 342, "Time to keep clip in table [hours] :")
            .ownChangeRule(),
        Field::check("cbInAdd", {343, "Add record only for unconnected call", {}}, false).ownChangeRule(),
        Field::check("cbInDelete", {344, "Delete record for connected answer", {}}, false).ownChangeRule(),
        Field::edit("edInSep", 1)
            .caption("lbInSep", 790, "CDN recognition in clip (Separating char)")
            .ownChangeRule(),
    };
    // The direct routing: one called number per GSM module. Rule of the
    // captions: the module number before the label text (see applyLabels).
    fields += repeated(32, [](int k) {
        // The page asks for these edits by the same indexed name for every module below
        // directModules, so the count has to cover them.
        return Field::edit(indexed("edInM", k), 16)
            .caption(indexed("lbInModule", k), 753, "module :")
            .filter(KeyFilter::DigitsCopyPaste)
            .ownChangeRule();
    });
    return fields;
}

} // namespace rz
