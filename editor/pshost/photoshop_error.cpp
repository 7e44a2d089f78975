/*
 * Turns a plug-in's result code into the host's reaction and into a message for the user; the
 * message is found by a linear search of a fixed table.
 */
#include "photoshop_error.h"

namespace pshost {
namespace {

struct ErrorText {
    ps::OSErr code;
    const char* text;
};

// Kept word for word (misspellings included): users and support quote them.
constexpr ErrorText kErrorTexts[] = {
    {-19, "Driver can't respond to Read call"},
    {-20, "Driver can't respond to Write call"},
    {-23, "Requested read/write permission doesn't match driver's open permission, or Attempt to open RAM "
          "serial Driver failed"},
    {-34, "Disk full"},
    {-36, "I/O error"},
    {-39, "End of file; no additional data in the format"},
    {-43, "File not found; Folder not found; Edition container not found; Target not found"},
    {-45, "File is locked"},
    {-46, "Volume is locked through software"},
    {-50, "Error in user parameter list"},
    {-108, "Ran out of memory [not enough room in heap zone]"},
    {-109, "GetHandleSize fails on baseText or substitutionText; NIL master pointer [handle was NIL in "
           "HandleZone or other]"},
    {-111, "Attempted to operate on a free block; GetHandleSize failson baseText or substitutionText "
           "[WhichZone failed (applied to free block)]"},
    {-30100, "The plug-in received an erroneous parameter block."},
    {-30101, "The plug-in does not support the current color mode."},
    {-30900, "The plug-in requires services not provided by this host."},
    {-30901, "A requested property could not be found."},
};

}  // namespace

ResultReaction reactionTo(ps::OSErr result) {
    if (result == 0) return ResultReaction::None;
    // Zero gets None. Any positive result, and userCanceledErr, count as a cancel, and every other
    // negative one as an error: -30101 gives Error, 1 gives Cancel.
    if (result > 0 || result == ps::userCanceledErr) return ResultReaction::Cancel;
    return ResultReaction::Error;
}

const char* errorMessage(ps::OSErr result) {
    // The first entry with the code wins. A code not in the table, zero and positive codes
    // included, gets the generic message.
    for (const ErrorText& e : kErrorTexts)
        if (e.code == result) return e.text;
    return "Unknown plug-in error.";
}

}  // namespace pshost
