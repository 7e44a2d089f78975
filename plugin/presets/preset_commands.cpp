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

char gFileName[kPresetFileNameSize];

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// fclose's verdict, for the one message a failing close gets.
bool closeFile(File& file) { return std::fclose(file.release()) == 0; }

void warn(const char* title, const char* text) {
    messageBox(MB_OK | MB_ICONWARNING, title, "%s", text);
}

int chooseFile(int (*dialog)(const FileDialogRequest&), std::uint32_t options, const char* title) {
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
    return dialog(request);
}

class FileSource : public PresetSource {
public:
    explicit FileSource(std::FILE* file) : file_(file) {}
    std::size_t read(std::uint8_t* into, std::size_t size) override {
        return std::fread(into, 1, size, file_);
    }

private:
    std::FILE* file_;
};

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
    const auto repaint = presetDialogHooks().repaintDialog;
    if (chooseFile(openFileDialog, OFN_HIDEREADONLY, preset_text::kOpenTitle) != 0) {
        repaint();
        return 0;
    }
    File file(std::fopen(gFileName, "rb"));
    if (!file) {
        warn(preset_text::kNotFoundTitle, preset_text::kNotFound);
        repaint();
        return 0;
    }
    FileSource source(file.get());
    ControlsSink controls;
    readPreset(source, controls);
    if (!closeFile(file)) warn(preset_text::kCloseFailedTitle, preset_text::kCloseFailed);
    repaint();
    return 0;
}

int savePreset() {
    const auto repaint = presetDialogHooks().repaintDialog;
    if (chooseFile(saveFileDialog, OFN_HIDEREADONLY | OFN_NOREADONLYRETURN | OFN_OVERWRITEPROMPT,
                   preset_text::kSaveTitle) != 0) {
        repaint();
        return 0;
    }
    File file(std::fopen(gFileName, "wb"));
    if (!file) {
        warn(preset_text::kNotSavedTitle, preset_text::kNotSaved);
        repaint();
        return 0;
    }
    const std::int32_t* ctl = gContext.ctl;
    const auto bytes = writePresetBytes({ctl[kRadiusControl], ctl[kOpacityControl],
                                         ctl[kStyleControl], ctl[kLuminosityControl]});
    // A short write leaves a damaged file just as a failing close does.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    if (!closeFile(file) || !written) warn(preset_text::kCloseFailedTitle, preset_text::kCloseFailed);
    repaint();
    return 0;
}

}  // namespace vel
