// Preset commands on the system's file dialogs and the C run-time's files.
#include "preset_commands.h"

#include <windows.h>
#include <commdlg.h>

#include <cstdio>
#include <memory>

#include "dialog_hooks.h"
#include "dialog_services.h"
#include "filter_context.h"
#include "preset_file.h"
#include "preset_messages.h"
#include "settings_folders.h"

namespace vel {

namespace {

// Kept between calls, so the open and save dialogs both start from the path chosen last; the
// dialog writes the full chosen path back into it.
char gFileName[kPresetFileNameSize];

// unique_ptr calls this only for a non-null pointer, so a failed fopen is never closed here.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// fclose's verdict, for the one message a failing close gets.
bool closeFile(File& file) { return std::fclose(file.release()) == 0; }

// The text goes in as a %s argument, so a percent sign in a message or in file-derived text is
// shown rather than read as a conversion.
void warn(const char* title, const char* text) {
    messageBox(MB_OK | MB_ICONWARNING, title, "%s", text);
}

// The file the user picks in `dialog`, opened in `mode`; null when the user
// cancelled or the file would not open, which is then told with `failure`.
File chooseAndOpen(int (*dialog)(const FileDialogRequest&), std::uint32_t options, const char* title,
                   const char* mode, const char* failureTitle, const char* failure) {
    // Starts each dialog on the first filter pair, the preset patterns.
    std::int32_t filterIndex = 1;
    FileDialogRequest request{};
    request.options = options;
    request.file = gFileName;
    request.fileSize = sizeof gFileName;
    request.filter = preset_text::kFileFilter;
    request.filterIndex = &filterIndex;
    request.initialFolder = presetsFolderIn(gContext.persistentData);
    request.title = title;
    request.defaultExtension = preset_text::kDefaultExtension;
    // Any nonzero answer, a cancel (-1) or a dialog error code, ends the command without a
    // message; only a failed fopen is reported.
    if (dialog(request) != 0) return nullptr;
    File file(std::fopen(gFileName, mode));
    if (!file) warn(failureTitle, failure);
    return file;
}

// Hands readPreset the open file's bytes; fread gives fewer than asked only at end of file or on
// an error, and both count as the end of the data.
class FileSource : public PresetSource {
public:
    explicit FileSource(std::FILE* file) : file_(file) {}
    std::size_t read(std::uint8_t* into, std::size_t size) override {
        return std::fread(into, 1, size, file_);
    }

private:
    std::FILE* file_;
};

// Applies a reading's steps straight to the dialog: values go to the controls, messages become
// warning boxes, then the preview refreshes.
class ControlsSink : public PresetSink {
public:
    void setControlValue(std::int32_t control, std::int32_t value) override {
        presetDialogHooks().setControlValue(control, value);
    }
    void showMessage(const PresetMessage& message) override {
        warn(message.title.c_str(), message.text.c_str());
    }
    void refreshPreview() override { presetDialogHooks().refreshPreview(); }
};

}  // namespace

char* presetFileName() { return gFileName; }

int loadPreset() {
    using namespace preset_text;
    if (File file = chooseAndOpen(openFileDialog, OFN_HIDEREADONLY, kOpenTitle, "rb", kNotFoundTitle,
                                  kNotFound)) {
        FileSource source(file.get());
        ControlsSink controls;
        readPreset(source, controls);
        // The file is closed only after every record has been applied, so a failing close is
        // reported on top of a preset that is already loaded.
        if (!closeFile(file)) warn(kCloseFailedTitle, kCloseFailed);
    }
    // Repaints even after a cancel or a refused file.
    presetDialogHooks().repaintDialog();
    return 0;
}

int savePreset() {
    using namespace preset_text;
    if (File file = chooseAndOpen(saveFileDialog,
                                  OFN_HIDEREADONLY | OFN_NOREADONLYRETURN | OFN_OVERWRITEPROMPT,
                                  kSaveTitle, "wb", kNotSavedTitle, kNotSaved)) {
        // The four values are taken by PresetControl index, the same order writePresetBytes uses
        // for its records.
        const std::int32_t* ctl = gContext.ctl;
        const auto bytes = writePresetBytes({ctl[kRadiusControl], ctl[kOpacityControl],
                                             ctl[kStyleControl], ctl[kLuminosityControl]});
        // A short write leaves a damaged file just as a failing close does.
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
        if (!closeFile(file) || !written) warn(kCloseFailedTitle, kCloseFailed);
    }
    presetDialogHooks().repaintDialog();
    return 0;
}

}  // namespace vel
