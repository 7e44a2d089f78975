// Small filter plug-ins of our own for the host's run-sequence tests. The
// same source is linked into the native tests and built into test modules
// for the Windows tests, so both hosts are driven by identical plug-ins.
#pragma once

#include "pi_filter.h"

#ifndef TEST_PLUGIN_EXPORT
#define TEST_PLUGIN_EXPORT
#endif

extern "C" {

struct TestPluginLog {
    int selectorCount;
    ps::int16 selectors[64];
    int valueCount;
    std::intptr_t values[16];
};

// What the plug-ins of this module did since the last reset.
TEST_PLUGIN_EXPORT TestPluginLog* TestPluginCalls();
TEST_PLUGIN_EXPORT void TestPluginReset();

// Inverts (or, with script value '0000' = V, brightens by V) the whole image
// through advanceState inside start, then leaves every rectangle empty.
TEST_PLUGIN_EXPORT void InvertInStart(ps::int16 selector, void* record, std::intptr_t* data, ps::int16* result);
// The same in bands of 16 rows through continue; asks abortProc before each band.
TEST_PLUGIN_EXPORT void InvertInBands(ps::int16 selector, void* record, std::intptr_t* data, ps::int16* result);
// Writes the first band, then answers -128 from the second continue.
TEST_PLUGIN_EXPORT void CancelInBands(ps::int16 selector, void* record, std::intptr_t* data, ps::int16* result);
// Answers -128 from parameters.
TEST_PLUGIN_EXPORT void CancelAtParameters(ps::int16 selector, void* record, std::intptr_t* data, ps::int16* result);
// Answers -30101 (bad mode) from start.
TEST_PLUGIN_EXPORT void BadModeAtStart(ps::int16 selector, void* record, std::intptr_t* data, ps::int16* result);
// Asks for (0,0,8,8), then for (2,3,5,6) inside it; logs both data pointers and row strides.
TEST_PLUGIN_EXPORT void NestedRequest(ps::int16 selector, void* record, std::intptr_t* data, ps::int16* result);
// Makes a parameters block and a data word at parameters; logs the parameters handle at every selector.
TEST_PLUGIN_EXPORT void KeepParameters(ps::int16 selector, void* record, std::intptr_t* data, ps::int16* result);
// Inverts the whole image, has it written back, then answers -108 from start.
TEST_PLUGIN_EXPORT void FailAfterWriting(ps::int16 selector, void* record, std::intptr_t* data, ps::int16* result);

}  // extern "C"
