#pragma once

namespace rz
{

// Bits that select sections of the parameter file for saveToFile and
// loadFromFile.
enum SectionMask : int {
    MaskSystem = 1,
    MaskVoip = 2, // [VoIP parametres] and [Ethernet parametres]
    MaskBasic = 4,
    MaskGroups = 8,
    MaskOutgoing = 16,
    MaskIncoming = 32,
    MaskNetwork = 64,
    MaskLcr = 128,
    MaskAutorouting = 256,
    MaskExtensions = 512,
    MaskHoliday = 1024, // selects nothing: the holidays belong to MaskBasic
    MaskIsdn = 2048,
    MaskPortModes = 4096,
    MaskAll = 8191,
};

// Indexes of ParamState::sectionDirty, one per configuration page.
enum SectionDirtyIndex : int {
    DirtySystem = 0,
    DirtyVoip = 1,
    DirtyBasic = 2,
    DirtyGroups = 3,
    DirtyIncoming = 4,
    DirtyOutgoing = 5,
    DirtyLcr = 6, // also the holiday list, which is saved with the LCR page
    DirtyAutorouting = 7,
    DirtyNetwork = 8,
    DirtyExtensions = 9,
    DirtyIsdn = 10,
    DirtyPortModes = 11,
    DirtyCount = 12,
};

} // namespace rz
