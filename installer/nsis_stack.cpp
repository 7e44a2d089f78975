#include "nsis_stack.h"

#include <cstring>

namespace dirwarden {

namespace {

constexpr size_t kPopRoom = 1023;

int gStringSize = 0;
char* gVariables = nullptr;
nsis::stack_t** gStackTop = nullptr;

}  // namespace

void beginCall(int stringSize, char* variables, nsis::stack_t** stackTop) {
    gStringSize = stringSize;
    gVariables = variables;
    gStackTop = stackTop;
}

std::string popString() {
    if (!gStackTop || !*gStackTop) return "";
    nsis::stack_t* top = *gStackTop;
    const std::string text(top->text, strnlen(top->text, kPopRoom));
    *gStackTop = top->next;
    GlobalFree(top);
    return text;
}

void pushString(const std::string& text) {
    if (!gStackTop || gStringSize < 1) return;
    // The installer frees entries itself, so they come from its heap with
    // the size it gives its own: the link, the text and padding.
    auto* entry = static_cast<nsis::stack_t*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(gStringSize) + 8));
    if (!entry) return;
    const size_t room = static_cast<size_t>(gStringSize) - 1;
    std::memcpy(entry->text, text.data(), text.size() < room ? text.size() : room);
    entry->next = *gStackTop;
    *gStackTop = entry;
}

}  // namespace dirwarden
