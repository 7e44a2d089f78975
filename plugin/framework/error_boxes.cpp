// Message boxes of the framework. Like every other box they go through the
// dialog services, so their texts pass through the expander too.
#include "error_boxes.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "dialog_services.h"
#include "expand_text.h"
#include "module_file.h"
#include "plugin_globals.h"
#include "resource_ids.h"

namespace vel {

// Both buffers start zeroed, so an id with no string gives an empty text rather than leftover
// bytes. The caption is expanded and copied, truncated to 127 characters; the text is passed
// through "%s", so a percent sign in it is shown as written.
int showErrorString(int id) {
    char text[256] = {};
    char caption[128] = {};
    LoadStringA(moduleInstance(), id, text, sizeof text);
    LoadStringA(moduleInstance(), VEL_STRING_CAPTION, caption, sizeof caption);
    char expandedCaption[128];
    std::snprintf(expandedCaption, sizeof expandedCaption, "%s", expandText(caption));
    return messageBox(MB_OK | MB_ICONERROR, expandedCaption, "%s", text);
}

void traceMessage(const char* format, ...) {
    // Returns at once when there is no parameter block, as in an About call, where the entry sets
    // gParams to null. Longer traces are cut to 1023 characters.
    if (!gParams || !traceEnabled(*gParams)) return;
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    messageBox(MB_OK, "Filter trace", "%s", text);
}

const char* exceptionMessage(std::uint32_t code) {
    struct Entry {
        std::uint32_t code;
        const char* message;
    };
    static const Entry kMessages[] = {
        {0xC0000005, "Memory access violation!"},
        {0xC000001D, "Illegal instruction!"},
        {0xC000008C, "Array bounds exceeded!"},
        {0xC000008D, "Floating-point denormal operand!"},
        {0xC000008E, "Floating-point divide by zero!"},
        {0xC000008F, "Floating-point inexact result!"},
        {0xC0000090, "Floating-point invalid operation!"},
        {0xC0000091, "Floating-point overflow!"},
        {0xC0000092, "Floating-point stack overflow!"},
        {0xC0000093, "Floating-point underflow!"},
        {0xC0000094, "Integer (zero-)divide error!"},
        {0xC0000095, "Integer overflow!"},
        {0xC0000096, "Privileged instruction!"},
        {0xC00000FD, "Stack overflow!"},
    };
    // A linear search of the 14 entries.
    for (const Entry& entry : kMessages)
        if (entry.code == code) return entry.message;
    return nullptr;
}

bool describeException(std::uint32_t code) {
    constexpr std::uint32_t kControlCExit = 0xC000013A;
    // A console break counts as handled and shows no box.
    if (code == kControlCExit) return true;
    const char* message = exceptionMessage(code);
    if (!message) return false;
    char text[128];
    // The message is followed by a blank line in the box.
    std::snprintf(text, sizeof text, "%s\n\n", message);
    messageBox(MB_OK | MB_ICONERROR, "Error Message", "%s", text);
    return true;
}

void showFrameworkError() {
    messageBox(MB_OK | MB_ICONERROR, "Error", "%s", "Sorry, a framework error occured.");
}

}  // namespace vel
