// The NSIS plug-in interface (x86-ansi): what an installer hands to every
// exported function, declared from the interface's published facts.
#pragma once

#include <windows.h>

namespace nsis {

// One entry of the installer's string stack; text runs on past the struct
// for string_size bytes in all.
struct stack_t {
    stack_t* next;
    char text[1];
};

struct exec_flags_t;
using PluginCallback = UINT_PTR (*)(int message);

struct extra_parameters {
    exec_flags_t* exec_flags;
    int(__stdcall* ExecuteCodeSegment)(int, HWND);
    void(__stdcall* validate_filename)(char*);
    int(__stdcall* RegisterPluginCallback)(HMODULE, PluginCallback);
};

}  // namespace nsis

// Every export has this shape and the C calling convention.
#define NSIS_EXPORT(name)                                                             \
    extern "C" __declspec(dllexport) void __cdecl name(                               \
        HWND hwndParent, int string_size, char* variables, nsis::stack_t** stacktop, \
        nsis::extra_parameters* extra)
