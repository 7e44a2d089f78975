// A program that shows a window for a screenshot script says when the window
// is ready to be taken (it creates READY_FILE) and keeps it open until the
// script has its picture (DONE_FILE appears). The wait is bounded so that a
// script that died never leaves the program, and the test run, hanging.
#pragma once

#include <filesystem>

namespace vel::test {

void announceReady(const std::filesystem::path& readyFile);
// False when the time ran out first.
bool waitForDone(const std::filesystem::path& doneFile, unsigned timeoutMs = 120000);

}  // namespace vel::test
