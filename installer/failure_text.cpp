/*
 * Keeps one process-wide reporter and turns the exception being handled into text for it.
 * currentFailureText rethrows the active exception to sort it by type, so it must run inside a
 * catch block. reportFailure and reportCurrentFailure swallow anything thrown while getting the
 * text or reporting it.
 */
#include "failure_text.h"

#include <exception>

namespace dirwarden {

namespace {
FailureReporter& installedReporter() {
    static FailureReporter reporter;
    return reporter;
}
}  // namespace

std::string currentFailureText() {
    try {
        throw;
    } catch (const TextFailure& failure) {
        return failure.text;
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "Unknown exception type";
    }
}

void useFailureReporter(FailureReporter reporter) { installedReporter() = std::move(reporter); }

void reportFailure(const std::string& routine, const std::string& text) {
    // The reporter itself must not throw into a catch block of its caller.
    try {
        if (installedReporter()) installedReporter()("C++ Exception: " + routine, text);
    } catch (...) {
    }
}

void reportCurrentFailure(const std::string& routine) {
    std::string text;
    try {
        text = currentFailureText();
    } catch (...) {
        text = "Unknown exception type";
    }
    reportFailure(routine, text);
}

}  // namespace dirwarden
