// Scripting descriptors: how a host hands recorded values to a plug-in and
// takes the values a plug-in wants recorded. Natural alignment.
#pragma once

#include <cstdint>

#include "pi_basic.h"

namespace ps {

using DescriptorKeyID = uint32;
using DescType = uint32;
using DescriptorClassID = uint32;
using DescriptorEnumID = uint32;
using DescriptorUnitID = uint32;
using DescriptorKeyIDArray = DescriptorKeyID*;  // zero-terminated

// DescriptorRecord is only declared, so a PIDescriptorHandle is an opaque pointer. It is the type
// openReadDescriptorProc takes, the type closeWriteDescriptorProc hands back through its out
// parameter, and the type of PIDescriptorParameters::descriptor.
struct DescriptorRecord;
using PIDescriptorHandle = DescriptorRecord*;
// A read descriptor is what openReadDescriptorProc returns and closeReadDescriptorProc ends. Every
// get procedure takes it as its first argument.
struct ReadDescriptorRecord;
using PIReadDescriptor = ReadDescriptorRecord*;
// A write descriptor comes from openWriteDescriptorProc, which takes no arguments. Every put
// procedure takes it first, and closeWriteDescriptorProc turns it into a descriptor handle.
struct WriteDescriptorRecord;
using PIWriteDescriptor = WriteDescriptorRecord*;

// fourCC puts the first character in the high byte. Here 'l','o','n','g' (ASCII 0x6C, 0x6F, 0x6E,
// 0x67) gives 0x6C6F6E67.
constexpr DescType typeInteger = fourCC('l', 'o', 'n', 'g');
constexpr DescType typeFloat = fourCC('d', 'o', 'u', 'b');
constexpr DescType typeBoolean = fourCC('b', 'o', 'o', 'l');
constexpr DescType typeChar = fourCC('T', 'E', 'X', 'T');

// playInfo: what the host wants from the plug-in's dialog on this run.
enum PIDialogPlayOptions : int16 {
    // The fixed int16 base lets these values be stored unchanged in the int16 playInfo field of
    // PIDescriptorParameters.
    plugInDialogDontDisplay = 0,
    plugInDialogDisplay = 1,
    plugInDialogSilent = 2,
};

// recordInfo: how the host records the plug-in's dialog in an action.
enum PIDialogRecordOptions : int16 {
    // The values go into the int16 recordInfo field in the same way as the play options.
    plugInDialogOptional = 0,
    plugInDialogRequired = 1,
    plugInDialogNone = 2,
};

// This is a plain struct, not a union, so keyData's name, index, type and value all have storage
// at once. With natural alignment the 256-byte name needs no padding before index, so keyData is
// 256+4+4+4 = 268 bytes and the whole reference is 276.
struct PIDescriptorSimpleReference {
    DescType desiredClass;
    DescType keyForm;
    struct {
        // The name has the same 256-byte shape that GetStringProc fills.
        std::uint8_t name[256];
        int32 index;
        DescType type;
        DescType value;
    } keyData;
};

// --- Reading ----------------------------------------------------------------

using OpenReadDescriptorProc = PIReadDescriptor (*)(PIDescriptorHandle, DescriptorKeyIDArray);
using CloseReadDescriptorProc = OSErr (*)(PIReadDescriptor);
using GetKeyProc = Boolean (*)(PIReadDescriptor, DescriptorKeyID* key, DescType* type,
                               int32* flags);
using GetIntegerProc = OSErr (*)(PIReadDescriptor, int32*);
using GetFloatProc = OSErr (*)(PIReadDescriptor, double*);
using GetUnitFloatProc = OSErr (*)(PIReadDescriptor, DescriptorUnitID*, double*);
using GetBooleanProc = OSErr (*)(PIReadDescriptor, Boolean*);
using GetTextProc = OSErr (*)(PIReadDescriptor, Handle*);
using GetAliasProc = OSErr (*)(PIReadDescriptor, Handle*);
using GetEnumeratedProc = OSErr (*)(PIReadDescriptor, DescriptorEnumID*);
using GetClassProc = OSErr (*)(PIReadDescriptor, DescType*);
using GetSimpleReferenceProc = OSErr (*)(PIReadDescriptor, PIDescriptorSimpleReference*);
using GetObjectProc = OSErr (*)(PIReadDescriptor, DescType*, PIDescriptorHandle*);
using GetCountProc = OSErr (*)(PIReadDescriptor, uint32*);
using GetStringProc = OSErr (*)(PIReadDescriptor, std::uint8_t (*)[256]);
using GetPinnedIntegerProc = OSErr (*)(PIReadDescriptor, int32 min, int32 max, int32*);
using GetPinnedFloatProc = OSErr (*)(PIReadDescriptor, const double* min, const double* max,
                                     double*);
using GetPinnedUnitFloatProc = OSErr (*)(PIReadDescriptor, const double* min, const double* max,
                                         DescriptorUnitID*, double*);

struct ReadDescriptorProcs {
    int16 readDescriptorProcsVersion;
    // This counts the procedure pointers that follow. This struct lists 18 of them, the value of
    // kCurrentReadDescriptorProcsCount.
    int16 numReadDescriptorProcs;
    // Two int16 come before the first pointer, so with natural alignment it sits at offset 4 in a
    // 32-bit build and at offset 8 in a 64-bit one.
    OpenReadDescriptorProc openReadDescriptorProc;
    CloseReadDescriptorProc closeReadDescriptorProc;
    // getKeyProc returns a Boolean and reports the key, its type and its flags through out
    // pointers. The other getters return an OSErr and write their result through pointers.
    GetKeyProc getKeyProc;
    GetIntegerProc getIntegerProc;
    GetFloatProc getFloatProc;
    GetUnitFloatProc getUnitFloatProc;
    GetBooleanProc getBooleanProc;
    GetTextProc getTextProc;
    GetAliasProc getAliasProc;
    GetEnumeratedProc getEnumeratedProc;
    GetClassProc getClassProc;
    GetSimpleReferenceProc getSimpleReferenceProc;
    GetObjectProc getObjectProc;
    GetCountProc getCountProc;
    GetStringProc getStringProc;
    // Pinned getters take a range: the integer one by value, the float ones through const double
    // pointers.
    GetPinnedIntegerProc getPinnedIntegerProc;
    GetPinnedFloatProc getPinnedFloatProc;
    GetPinnedUnitFloatProc getPinnedUnitFloatProc;
};

constexpr int16 kCurrentReadDescriptorProcsVersion = 0;
// This must stay equal to the number of pointer members of ReadDescriptorProcs, which is 18.
constexpr int16 kCurrentReadDescriptorProcsCount = 18;

// --- Writing ----------------------------------------------------------------

using OpenWriteDescriptorProc = PIWriteDescriptor (*)();
using CloseWriteDescriptorProc = OSErr (*)(PIWriteDescriptor, PIDescriptorHandle*);
using PutIntegerProc = OSErr (*)(PIWriteDescriptor, DescriptorKeyID, int32);
using PutFloatProc = OSErr (*)(PIWriteDescriptor, DescriptorKeyID, const double*);
using PutUnitFloatProc = OSErr (*)(PIWriteDescriptor, DescriptorKeyID, DescriptorUnitID,
                                   const double*);
using PutBooleanProc = OSErr (*)(PIWriteDescriptor, DescriptorKeyID, Boolean);
using PutTextProc = OSErr (*)(PIWriteDescriptor, DescriptorKeyID, Handle);
using PutAliasProc = OSErr (*)(PIWriteDescriptor, DescriptorKeyID, Handle);
using PutEnumeratedProc = OSErr (*)(PIWriteDescriptor, DescriptorKeyID, DescType,
                                    DescriptorEnumID);
using PutClassProc = OSErr (*)(PIWriteDescriptor, DescriptorKeyID, DescType);
using PutSimpleReferenceProc = OSErr (*)(PIWriteDescriptor, DescriptorKeyID,
                                         const PIDescriptorSimpleReference*);
using PutObjectProc = OSErr (*)(PIWriteDescriptor, DescriptorKeyID, DescType,
                                PIDescriptorHandle);
using PutCountProc = OSErr (*)(PIWriteDescriptor, DescriptorKeyID, uint32);
using PutStringProc = OSErr (*)(PIWriteDescriptor, DescriptorKeyID, const std::uint8_t*);
using PutScopedClassProc = OSErr (*)(PIWriteDescriptor, DescriptorKeyID, DescType);
using PutScopedObjectProc = OSErr (*)(PIWriteDescriptor, DescriptorKeyID, DescType,
                                      PIDescriptorHandle);

struct WriteDescriptorProcs {
    int16 writeDescriptorProcsVersion;
    int16 numWriteDescriptorProcs;
    // Open and close bracket every put call. The finished descriptor leaves through
    // closeWriteDescriptorProc's PIDescriptorHandle out parameter.
    OpenWriteDescriptorProc openWriteDescriptorProc;
    CloseWriteDescriptorProc closeWriteDescriptorProc;
    PutIntegerProc putIntegerProc;
    // Float values go in through const double pointers, while integers, booleans, counts and
    // classes go in by value.
    PutFloatProc putFloatProc;
    PutUnitFloatProc putUnitFloatProc;
    PutBooleanProc putBooleanProc;
    PutTextProc putTextProc;
    PutAliasProc putAliasProc;
    PutEnumeratedProc putEnumeratedProc;
    PutClassProc putClassProc;
    PutSimpleReferenceProc putSimpleReferenceProc;
    PutObjectProc putObjectProc;
    PutCountProc putCountProc;
    PutStringProc putStringProc;
    // The scoped class and object procedures have the same argument shapes as putClassProc and
    // putObjectProc.
    PutScopedClassProc putScopedClassProc;
    PutScopedObjectProc putScopedObjectProc;
};

constexpr int16 kCurrentWriteDescriptorProcsVersion = 0;
// This must stay equal to the number of pointer members of WriteDescriptorProcs, which is 16.
constexpr int16 kCurrentWriteDescriptorProcsCount = 16;

// --- The parameters record in the filter record -----------------------------

struct PIDescriptorParameters {
    // Three int16 take 6 bytes, and natural alignment pads them to 8. The descriptor is therefore
    // at offset 8 in both builds, and the record is 20 bytes in a 32-bit build and 32 in a 64-bit
    // one.
    int16 descriptorParametersVersion;
    // These hold PIDialogPlayOptions and PIDialogRecordOptions values, stored as plain int16.
    int16 playInfo;
    int16 recordInfo;
    PIDescriptorHandle descriptor;
    // The write suite comes before the read suite here, the reverse of the order the two structs
    // are declared in.
    WriteDescriptorProcs* writeDescriptorProcs;
    ReadDescriptorProcs* readDescriptorProcs;
};

constexpr int16 kCurrentDescriptorParametersVersion = 0;

}  // namespace ps
