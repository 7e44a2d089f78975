// Scripting values through a host's descriptor suite.
#include <gtest/gtest.h>

#include <memory>

#include "fake_descriptors.h"
#include "script_keys.h"
#include "script_parameters.h"

namespace vel {
namespace {

using test::DescriptorItems;
using test::FakeDescriptors;

using test::scriptKey;

// Each test starts with default parameters and a filter record wired to the fake descriptor suite,
// with a dispose procedure for the host's descriptor. The nonzero host signature matters, since
// signature 0 inverts the dialog decision.
class ScriptParameters : public ::testing::Test {
protected:
    void SetUp() override {
        fillParameterDefaults(*block, {0, 0});
        handles.disposeProc = FakeDescriptors::dispose;
        record.handleProcs = &handles;
        record.descriptorParameters = fake.parameters();
        record.hostSig = ps::fourCC('T', 'E', 'S', 'T');
    }
    // Runs the reading step, expects it to succeed and hands back only whether the dialog should
    // show. The parameter count comes back through count.
    bool read(std::int32_t& count) {
        bool showDialog = false;
        EXPECT_EQ(readScriptParameters(record, *block, script, showDialog, count), ps::noErr);
        return showDialog;
    }
    FakeDescriptors fake;
    ps::HandleProcs handles{};
    ps::FilterRecord record{};
    std::unique_ptr<ParameterBlock> block = std::make_unique<ParameterBlock>();
    ScriptRecord script{};
};

// A key is the index written as four decimal digits. Reading one back accepts any four digits, 300
// included, and answers -1 when a character is a letter or a space.
TEST(ScriptKeys, FourDecimalDigitsBothWays) {
    EXPECT_EQ(scriptKeyFor(7), scriptKey("0007"));
    EXPECT_EQ(scriptKeyFor(255), scriptKey("0255"));
    EXPECT_EQ(scriptIndexOf(scriptKey("0012")), 12);
    EXPECT_EQ(scriptIndexOf(scriptKey("0300")), 300);
    EXPECT_EQ(scriptIndexOf(scriptKey("ctl0")), -1);
    EXPECT_EQ(scriptIndexOf(scriptKey("00 1")), -1);
}

TEST_F(ScriptParameters, RecordedValueIsReadAndTheDialogSkipped) {
    // Of the three recorded keys only 0007 is taken: 0300 parses but is not taken, and ctl1 is not
    // a number. Playing with DontDisplay under signature TEST skips the dialog.
    fake.play({{scriptKey("0007"), 42}, {scriptKey("0300"), 9}, {scriptKey("ctl1"), 5}}, ps::plugInDialogDontDisplay);
    std::int32_t count = 0;
    EXPECT_FALSE(read(count));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(script.recorded[7]);
    EXPECT_EQ(script.values[7], 42);
    int recorded = 0;
    for (std::uint8_t flag : script.recorded) recorded += flag;
    EXPECT_EQ(recorded, 1);
    // The host's descriptor was handed back and forgotten.
    EXPECT_EQ(fake.disposed(), 1);
    EXPECT_EQ(record.descriptorParameters->descriptor, nullptr);
}

TEST_F(ScriptParameters, ShowDialogFollowsPlayInfoAndHostSignature) {
    struct Case {
        bool haveDescriptor;
        ps::int16 playInfo;
        ps::OSType hostSig;
        std::int16_t query;
        bool expected;
    };
    // With no descriptor, the dialog shows when queryForParameters is set. With one, it shows when
    // playInfo asks for display. A host signature of 0 turns either answer round, as the last row
    // shows without a descriptor.
    const Case cases[] = {
        {false, ps::plugInDialogDisplay, 1, 0, false},     // no descriptor: queryForParameters
        {false, ps::plugInDialogDisplay, 1, 1, true},
        {true, ps::plugInDialogDisplay, 1, 0, true},        // descriptor: the host decides
        {true, ps::plugInDialogDontDisplay, 1, 1, false},
        {true, ps::plugInDialogDontDisplay, 0, 0, true},    // host signature 0 inverts it
        {true, ps::plugInDialogDisplay, 0, 1, false},
        {false, ps::plugInDialogDontDisplay, 0, 0, true},
    };
    for (const Case& c : cases) {
        if (c.haveDescriptor)
            fake.play({}, c.playInfo);
        else
            record.descriptorParameters->playInfo = c.playInfo;
        record.hostSig = c.hostSig;
        block->queryForParameters = c.query;
        std::int32_t count = 0;
        EXPECT_EQ(read(count), c.expected)
            << c.haveDescriptor << " " << c.playInfo << " " << c.hostSig << " " << c.query;
    }
}

// Without the suite the dialog falls back on queryForParameters and no value is counted. Writing
// still succeeds, without opening a descriptor.
TEST_F(ScriptParameters, WithoutTheSuiteNothingIsReadOrWritten) {
    record.descriptorParameters = nullptr;
    block->queryForParameters = 1;
    std::int32_t count = 0;
    EXPECT_TRUE(read(count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(writeScriptParameters(record, script), ps::noErr);
    EXPECT_EQ(fake.writesClosed(), 0);
}

// Only the three recorded indices are written, in index order with their stored values. The
// finished descriptor is left in the record, and recordInfo becomes plugInDialogOptional.
TEST_F(ScriptParameters, FinishWritesExactlyTheRecordedKeys) {
    for (int index : {0, 42, 255}) {
        script.recorded[index] = 1;
        script.values[index] = index * 10 + 1;
    }
    ASSERT_EQ(writeScriptParameters(record, script), ps::noErr);
    EXPECT_EQ(fake.writesClosed(), 1);
    const DescriptorItems expected = {{scriptKey("0000"), 1}, {scriptKey("0042"), 421}, {scriptKey("0255"), 2551}};
    EXPECT_EQ(fake.written(), expected);
    EXPECT_NE(record.descriptorParameters->descriptor, nullptr);
    EXPECT_EQ(record.descriptorParameters->recordInfo, ps::plugInDialogOptional);
}

// When the host gives no write descriptor, the dedicated error comes back and nothing is closed.
TEST_F(ScriptParameters, RefusedWriteDescriptorIsReported) {
    fake.refuseWrites(true);
    script.recorded[3] = 1;
    EXPECT_EQ(writeScriptParameters(record, script), kErrNoWriteDescriptor);
    EXPECT_EQ(fake.writesClosed(), 0);
}

TEST_F(ScriptParameters, TheHostsErrorsAreReportedAndTheDescriptorStillClosed) {
    const ps::OSErr kError = -1705;
    const struct {
        const char* call;
        // A pointer to a FakeDescriptors member picks which host call fails with kError.
        ps::OSErr FakeDescriptors::*fails;
        bool writing;
        ps::OSErr answer;
    } cases[] = {
        // a value that cannot be read ends the reading; the close has the say
        {"getInteger", &FakeDescriptors::getIntegerError, false, ps::noErr},
        {"closeRead", &FakeDescriptors::closeReadError, false, kError},
        {"putInteger", &FakeDescriptors::putIntegerError, true, kError},
        {"closeWrite", &FakeDescriptors::closeWriteError, true, kError},
    };
    // A failed getInteger leaves no value counted, yet the call answers noErr. A failed closeRead
    // still counts both values. Writing errors come back as given, the descriptor is closed once,
    // and recordInfo is not set to optional.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        FakeDescriptors host;  // fresh counts and errors for each case
        record.descriptorParameters = host.parameters();
        record.descriptorParameters->recordInfo = ps::plugInDialogSilent;
        host.*c.fails = kError;
        if (c.writing) {
            script.recorded[3] = 1;
            EXPECT_EQ(writeScriptParameters(record, script), c.answer);
            EXPECT_EQ(host.writesClosed(), 1);
            EXPECT_NE(record.descriptorParameters->recordInfo, ps::plugInDialogOptional);
        } else {
            host.play({{scriptKey("0007"), 42}, {scriptKey("0008"), 43}}, ps::plugInDialogDontDisplay);
            bool showDialog = false;
            std::int32_t count = 0;
            EXPECT_EQ(readScriptParameters(record, *block, script, showDialog, count), c.answer);
            EXPECT_EQ(count, c.fails == &FakeDescriptors::getIntegerError ? 0 : 2);
            EXPECT_EQ(record.descriptorParameters->descriptor, nullptr) << "disposed all the same";
        }
    }
}

// Every key is optional: a host that answers the close with
// errMissingParameter for keys it did not meet has still handed over the
// values it had, and a replay must use them.
TEST_F(ScriptParameters, CloseReportingAbsentKeysKeepsTheValuesRead) {
    // kErrMissingParameter from the close is not passed on: read() expects noErr, and both values
    // are counted and kept.
    fake.closeReadError = kErrMissingParameter;
    fake.play({{scriptKey("0000"), 60}, {scriptKey("0002"), 3}}, ps::plugInDialogDontDisplay);
    std::int32_t count = 0;
    EXPECT_FALSE(read(count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(script.values[0], 60);
    EXPECT_EQ(script.values[2], 3);
}

}  // namespace
}  // namespace vel
