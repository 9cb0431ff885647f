/*
 * Holds constants that pair a label number with the English text to show when the label is
 * missing; dialogs hand both to labelOrDefault. Being inline constexpr, each is one object shared
 * by the files that include the header. Texts with "%s" need a file name filled in before they are
 * shown.
 */
#pragma once

#include "texts/labels.h"

namespace rz
{

// Messages of the gateway and link dialogs that have a built-in English text,
// for label numbers that older language files do not hold.
struct LinkMessage {
    // Index into Labels.
    int label;
    // Points to a string literal, so it stays valid for the whole run and is not to be freed.
    const char* builtIn;
};

inline constexpr LinkMessage msgUnsafeGatewayName{
    960, "The gateway name must not contain \"/\", \"\\\", \"..\", \"[\", \"]\", \"=\" or control "
         "characters, nor begin or end with a blank."};
inline constexpr LinkMessage msgPortOutOfRange{961, "Ports must be whole numbers from 1 to 65535."};
inline constexpr LinkMessage msgNoSecretKey{
    962, "The user name and password cannot be stored protected: the key file in the application data "
         "folder cannot be created."};
// 2147483647 is the largest value of a signed 32-bit integer.
inline constexpr LinkMessage msgBadTimeout{963, "The time-out must be a whole number from 1 to 2147483647."};
// The limit is spelled out in the text, so a change of the permitted length has to be made here
// too.
inline constexpr LinkMessage msgGatewayNameTooLong{964,
                                                   "The gateway name must not be longer than 64 characters."};
inline constexpr LinkMessage msgControlCharacter{
    1071, "A field holds a line break or another control character, which cannot be sent to the gateway."};
inline constexpr LinkMessage msgBeyondCodePage{
    beyondCodePageLabel,
    "A character that the code page of the chosen language has no byte for can be neither "
    "saved to a file nor sent to the gateway."};
inline constexpr LinkMessage msgNoGatewayFolder{
    965, "The folder of the parameter file cannot be created. Choose another parameter file."};
inline constexpr LinkMessage msgNoModemName{1181, "Enter the name of the modem."};
inline constexpr LinkMessage msgModemNameTaken{1182, "A modem of this name is in the list already."};
inline constexpr LinkMessage msgNoModemPort{1183, "Choose the COM port of the modem."};
inline constexpr LinkMessage msgModemListNotWritten{1184, "The list of ISDN modems could not be written."};
// "%s" is the list's file.
inline constexpr LinkMessage msgModemListDamaged{1185,
                                                 "The list of ISDN modems %s is damaged and cannot be used."};
// "%s" is where the damaged list was kept.
inline constexpr LinkMessage msgModemListSetAside{
    1186, "The list of ISDN modems was damaged. It has been kept as %s; a new list is started."};

} // namespace rz
