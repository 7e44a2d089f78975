// How the effect and the framework's error paths talk to the user and the
// system outside the dialog's controls: message boxes, the system's file
// dialogs, the shell and registry strings. Every box is task-modal and owned
// by the filter dialog while it is open; every message text is formatted
// into 1,024 bytes (cut and terminated) and then expanded (expand_text.h).
#pragma once

#include <cstdint>

#include "control_slot.h"

namespace vel {

// MessageBox options and answers the callers use.
enum BoxAnswer : int { kAnswerOk = 1, kAnswerAbort = 3, kAnswerRetry = 4, kAnswerIgnore = 5,
                       kAnswerYes = 6, kAnswerNo = 7 };

// The caller's options (MB_*) and caption; answers the button pressed.
int messageBox(std::uint32_t options, const char* caption, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// OK with the information icon, captioned with the filter's title text.
void infoBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "Error" with Abort, Retry and Ignore and the error icon; answers 3, 4 or 5.
int errorRetryBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "Error" with OK and the error icon.
int errorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What a file dialog shows and gives back. `file` holds the initial name
// and, after a choice, the full path; the optional outputs may be null.
struct FileDialogRequest {
    std::uint32_t options;  // the system dialog's OFN_* flags
    char* file;
    std::int32_t fileSize;
    std::int32_t* fileOffset;       // where the name starts in the path
    std::int32_t* extensionOffset;  // where the extension starts
    char* fileTitle;
    std::int32_t fileTitleSize;
    const char* filter;  // description and pattern pairs, ended by an empty string
    char* customFilter;
    std::int32_t customFilterSize;
    std::int32_t* filterIndex;  // in: first choice (1 when null); out: the user's
    const char* initialFolder;
    const char* title;
    const char* defaultExtension;
    std::uint32_t* finalOptions;
};

// 0 when a file was chosen, -1 when the user cancelled (the buffer then
// keeps its content), else the common-dialog error code. Hook and template
// options are removed and the explorer style added; the save dialog also
// drops multiple selection.
int openFileDialog(const FileDialogRequest& request);
int saveFileDialog(const FileDialogRequest& request);

// Hands `file` (a document or a web address) to the shell in a normal
// window: -1 when the shell started it, 0 when it failed.
int shellOpen(const char* verb, const char* file, const char* parameters, const char* folder);

// The key later reads look in: a root (a predefined key) and a path below
// it, kept in the parameter block. Both answer 0; setRegistryKey answers 13
// when the path cannot be formatted.
int setRegistryRoot(NativeHandle root);
int setRegistryKey(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reads a plain string value below the stored root and path into `buffer`,
// always terminated. 0 on success; 12 when the key cannot be opened (the
// buffer untouched); 13 when the name cannot be formatted or the value is
// not a plain string (the buffer empty); otherwise the system's code, 234
// for a value longer than the buffer, which then holds its start.
int readRegistryString(char* buffer, std::int32_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace vel
