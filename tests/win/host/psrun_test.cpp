// psrun as a user runs it: a real process on real files, its exit status and
// the last line it leaves on stderr; images read back through the same
// Imaging Component code.
#include "sample_rows.h"
#include "wic_image.h"
#include "wide_text.h"

#include <objbase.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using pshost::PlanarImage;

const std::string kPsrun = PSRUN_EXE;
const std::string kPlugins = TEST_PLUGINS_DIR;
const std::string kInvert = kPlugins + "/invert_bands.8bf";

struct Result {
    DWORD exitCode = 999;
    std::string out;
    std::string lastErrorLine;
};

std::string tempFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::string folder = pshost::narrow(temp) + "psrun-test-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryW(pshost::widen(folder).c_str(), nullptr);
    return folder + "\\";
}
const std::string kTemp = tempFolder();

std::string readText(const std::string& path) {
    std::ifstream in(pshost::widen(path).c_str(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Result runPsrun(const std::string& arguments) {
    const std::string outPath = kTemp + "stdout.txt", errPath = kTemp + "stderr.txt";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileW(pshost::widen(outPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    HANDLE err = CreateFileW(pshost::widen(errPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = err;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring command = L"\"" + pshost::widen(kPsrun) + L"\" " + pshost::widen(arguments);
    PROCESS_INFORMATION pi{};
    Result result;
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 998);
        GetExitCodeProcess(pi.hProcess, &result.exitCode);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(out);
    CloseHandle(err);
    result.out = readText(outPath);
    std::string errors = readText(errPath);
    while (!errors.empty() && (errors.back() == '\n' || errors.back() == '\r')) errors.pop_back();
    const std::size_t cut = errors.find_last_of("\r\n");
    result.lastErrorLine = cut == std::string::npos ? errors : errors.substr(cut + 1);
    return result;
}

std::string q(const std::string& path) { return "\"" + path + "\""; }

// An RGBA test picture with every kind of value, 16-bit so both depths can be read from it.
std::string makeInput() {
    PlanarImage picture(23, 17, 4, 2);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x)
            for (int c = 0; c < 4; ++c)
                picture.setSample(x, y, c, static_cast<std::uint32_t>((x * 1499 + y * 977 + c * 8191) % 32769));
    const std::string path = kTemp + "input.png";
    psrun::writeImageFile(path, picture, false, true);
    return path;
}

struct PsrunTest : ::testing::Test {
    static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
};

TEST_F(PsrunTest, FiltersEveryModeAndDepth) {
    const std::string input = makeInput();
    const struct {
        const char* mode;
        bool gray, sixteen, alpha;
        const char* extension;
    } cases[] = {
        {"rgb", false, false, false, ".png"},   {"gray", true, false, false, ".png"},
        {"rgb48", false, true, false, ".png"},  {"gray16", true, true, false, ".png"},
        {"rgb", false, false, true, ".png"},    {"rgb48", false, true, true, ".png"},
        {"gray", true, false, true, ".tif"},    {"rgb", false, false, false, ".bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.alpha ? " alpha " : " ") + c.extension);
        const std::string output = kTemp + "out" + c.extension;
        const Result r = runPsrun("--plugin " + q(kInvert) + " --mode " + c.mode + (c.alpha ? " --alpha " : " ") +
                                  q(input) + " " + q(output));
        ASSERT_EQ(r.exitCode, 0u) << r.lastErrorLine;
        const PlanarImage before = psrun::readImageFile(input, c.gray, c.sixteen, c.alpha);
        const PlanarImage after = psrun::readImageFile(output, c.gray, c.sixteen, c.alpha);
        ASSERT_EQ(after.width(), before.width());
        const std::uint32_t max = c.sixteen ? 32768 : 255;
        const int colours = c.gray ? 1 : 3;
        int wrong = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                for (int p = 0; p < after.channels(); ++p) {
                    const std::uint32_t expected = p < colours ? max - before.sample(x, y, p) : before.sample(x, y, p);
                    if (after.sample(x, y, p) != expected && wrong++ == 0) {
                        ADD_FAILURE() << "first difference at (" << x << ", " << y << ") plane " << p << ": "
                                      << after.sample(x, y, p) << " instead of " << expected << ", before "
                                      << before.sample(x, y, p);
                    }
                }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(PsrunTest, ValuesReachThePlugin) {
    const std::string input = makeInput();
    const std::string output = kTemp + "brighter.png";
    const Result r = runPsrun("--plugin " + q(kInvert) + " --set 0=40 " + q(input) + " " + q(output));
    ASSERT_EQ(r.exitCode, 0u) << r.lastErrorLine;
    const PlanarImage before = psrun::readImageFile(input, false, false, false);
    const PlanarImage after = psrun::readImageFile(output, false, false, false);
    EXPECT_EQ(after.sample(3, 4, 1), std::min(255u, before.sample(3, 4, 1) + 40));
    EXPECT_EQ(after.sample(20, 2, 0), std::min(255u, before.sample(20, 2, 0) + 40));
}

TEST_F(PsrunTest, ErrorsExitNonZeroWithOneClearLine) {
    const std::string input = makeInput();
    const std::string notImage = kTemp + "not-an-image.png";
    std::ofstream(pshost::widen(notImage).c_str()) << "plain text";
    const std::string notModule = kTemp + "not-a-module.8bf";
    std::ofstream(pshost::widen(notModule).c_str()) << "plain text";
    const std::string out = q(kTemp + "never.png");
    const struct {
        std::string arguments;
        DWORD exitCode;
        std::string line;
    } cases[] = {
        {"--plugin " + q(kTemp + "missing.8bf") + " " + q(input) + " " + out, 1,
         "psrun: plug-in not found: " + kTemp + "missing.8bf"},
        {"--plugin " + q(kInvert) + " " + q(kTemp + "missing.png") + " " + out, 1,
         "psrun: input image not found: " + kTemp + "missing.png"},
        {"--plugin " + q(kInvert) + " " + q(notImage) + " " + out, 1,
         "psrun: cannot read image " + notImage + ": not a PNG, JPEG, BMP or TIFF file psrun can decode"},
        {"--plugin " + q(notModule) + " " + q(input) + " " + out, 1,
         "psrun: plug-in " + notModule + " is not a module: not a PE image: no MZ header"},
        {"--plugin " + q(kPlugins + "/no_entry.8bf") + " " + q(input) + " " + out, 1,
         "psrun: plug-in " + kPlugins + "/no_entry.8bf lacks its entry point NoSuchEntry"},
        {"--plugin " + q(kPlugins + "/bad_mode.8bf") + " " + q(input) + " " + out, 1,
         "psrun: The plug-in does not support the current color mode."},
        {"--plugin " + q(kInvert) + " " + q(input) + " " + q(kTemp + "out.gif"), 1,
         "psrun: cannot write " + kTemp + "out.gif: give it a .png, .jpg, .bmp or .tif name"},
        {"--plugin " + q(kInvert) + " --mode cmyk " + q(input) + " " + out, 2,
         "psrun: --mode must be gray, rgb, gray16 or rgb48, not \"cmyk\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Result r = runPsrun(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.lastErrorLine, c.line);
        EXPECT_EQ(GetFileAttributesW(pshost::widen(kTemp + "never.png").c_str()), INVALID_FILE_ATTRIBUTES)
            << "no output after a failure";
    }
}

TEST_F(PsrunTest, HelpDocumentsTheCommand) {
    const Result r = runPsrun("--help");
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_NE(r.out.find("Usage: psrun --plugin FILE.8bf"), std::string::npos);
    EXPECT_NE(r.out.find("--mode"), std::string::npos);
}

}  // namespace
