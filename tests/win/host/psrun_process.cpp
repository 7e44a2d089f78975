/*
 * Starts psrun as a real child process whose standard output and error go into files in a folder
 * the caller gives, usually one from makeTempFolder. It waits up to a minute and kills the child
 * after that, then reads both files back into a PsrunResult. The result carries the exit status,
 * all of stdout, and only the last line of stderr.
 */
#include "psrun_process.h"

#include "wide_text.h"

#include <fstream>
#include <sstream>

namespace psrun_test {

namespace {

// A file a child process can inherit as its standard handle.
HANDLE inheritableFile(const std::string& path) {
    // The handle is inheritable because CreateProcessW below passes TRUE for inheritance.
    // CREATE_ALWAYS empties whatever an earlier run left in the file.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(pshost::widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                       CREATE_ALWAYS, 0, nullptr);
}

// Trailing line breaks are stripped before searching, so "a\nb\r\n" gives "b"; text with no line
// break comes back whole.
std::string lastLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::size_t cut = text.find_last_of("\r\n");
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

}  // namespace

std::string makeTempFolder(const std::string& stem) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id in the name keeps test programs that run at the same time from sharing a
    // folder.
    const std::string folder =
        pshost::narrow(temp) + stem + "-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryW(pshost::widen(folder).c_str(), nullptr);
    // The trailing backslash lets callers append file names directly.
    return folder + "\\";
}

std::string readText(const std::string& path) {
    std::ifstream in(pshost::widen(path).c_str(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

PsrunResult runPsrun(const std::string& psrun, const std::string& arguments,
                     const std::string& folder) {
    const std::string outPath = folder + "stdout.txt", errPath = folder + "stderr.txt";
    HANDLE out = inheritableFile(outPath);
    HANDLE err = inheritableFile(errPath);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = err;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring command = L"\"" + pshost::widen(psrun) + L"\" " + pshost::widen(arguments);
    PROCESS_INFORMATION pi{};
    PsrunResult result;
    // If the process cannot be started, exitCode keeps its default of 999 and the output files
    // stay empty.
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                       &pi)) {
        if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_TIMEOUT)
            TerminateProcess(pi.hProcess, 998);
        GetExitCodeProcess(pi.hProcess, &result.exitCode);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    // Our copies of the handles are closed before the files are read back.
    CloseHandle(out);
    CloseHandle(err);
    result.out = readText(outPath);
    result.lastErrorLine = lastLine(readText(errPath));
    return result;
}

}  // namespace psrun_test
