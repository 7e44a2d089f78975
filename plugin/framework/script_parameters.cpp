// Scripting values in and out through the host's descriptor suite.
#include "script_parameters.h"

namespace vel {

ScriptRecord gScript;

ps::DescriptorKeyID scriptKeyFor(int index) {
    return ps::fourCC(char('0' + index / 1000 % 10), char('0' + index / 100 % 10),
                      char('0' + index / 10 % 10), char('0' + index % 10));
}

int scriptIndexOf(ps::DescriptorKeyID key) {
    int number = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const int c = int((key >> shift) & 0xFF);
        // A key of another plug-in or a host's own key is not ours to read.
        if (c < '0' || c > '9') return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

namespace {

bool canRead(const ps::PIDescriptorParameters* p) {
    const ps::ReadDescriptorProcs* procs = p ? p->readDescriptorProcs : nullptr;
    return procs && procs->openReadDescriptorProc && procs->getKeyProc &&
           procs->getIntegerProc && procs->closeReadDescriptorProc;
}

bool canWrite(const ps::PIDescriptorParameters* p) {
    const ps::WriteDescriptorProcs* procs = p ? p->writeDescriptorProcs : nullptr;
    return procs && procs->openWriteDescriptorProc && procs->putIntegerProc &&
           procs->closeWriteDescriptorProc;
}

void disposeDescriptor(ps::FilterRecord& record, ps::PIDescriptorHandle descriptor) {
    if (descriptor && record.handleProcs && record.handleProcs->disposeProc)
        record.handleProcs->disposeProc(reinterpret_cast<ps::Handle>(descriptor));
}

}  // namespace

ps::OSErr readScriptParameters(ps::FilterRecord& record, const ParameterBlock& block,
                               ScriptRecord& script, bool& showDialog, std::int32_t& readCount) {
    showDialog = block.queryForParameters != 0;
    readCount = 0;
    ps::PIDescriptorParameters* params = record.descriptorParameters;
    if (!canRead(params)) return ps::noErr;

    ps::OSErr error = ps::noErr;
    if (params->descriptor) {
        const ps::ReadDescriptorProcs& procs = *params->readDescriptorProcs;
        // No key is required: a host that checks the list finds none missing.
        ps::DescriptorKeyID keyList[] = {0};
        ps::PIReadDescriptor token = procs.openReadDescriptorProc(params->descriptor, keyList);
        if (token) {
            ps::DescriptorKeyID key = 0;
            ps::DescType type = 0;
            ps::int32 flags = 0;
            ps::OSErr readError = ps::noErr;
            while (readError == ps::noErr && procs.getKeyProc(token, &key, &type, &flags)) {
                ps::int32 value = 0;
                readError = procs.getIntegerProc(token, &value);
                const int index = scriptIndexOf(key);
                if (readError == ps::noErr && index >= 0 && index < kControlCount) {
                    script.values[index] = value;
                    script.recorded[index] = 1;
                    ++readCount;
                }
            }
            // A value that cannot be read ends the reading; what the host
            // hears of is the close, which knows how the descriptor fared.
            error = procs.closeReadDescriptorProc(token);
            if (error == kErrMissingParameter) error = ps::noErr;
        }
        disposeDescriptor(record, params->descriptor);
        params->descriptor = nullptr;
        showDialog = params->playInfo == ps::plugInDialogDisplay;
    }
    if (record.hostSig == 0) showDialog = params->playInfo != ps::plugInDialogDisplay;
    return error;
}

ps::OSErr writeScriptParameters(ps::FilterRecord& record, const ScriptRecord& script) {
    ps::PIDescriptorParameters* params = record.descriptorParameters;
    if (!canWrite(params)) return ps::noErr;
    const ps::WriteDescriptorProcs& procs = *params->writeDescriptorProcs;
    ps::PIWriteDescriptor token = procs.openWriteDescriptorProc();
    if (!token) return kErrNoWriteDescriptor;

    ps::OSErr error = ps::noErr;
    for (int i = 0; i < kControlCount && error == ps::noErr; ++i)
        if (script.recorded[i]) error = procs.putIntegerProc(token, scriptKeyFor(i), script.values[i]);

    // The token is closed even after a failed put: only the close gives it back.
    disposeDescriptor(record, params->descriptor);
    params->descriptor = nullptr;
    const ps::OSErr closeError = procs.closeWriteDescriptorProc(token, &params->descriptor);
    if (error == ps::noErr) error = closeError;
    if (error == ps::noErr) params->recordInfo = ps::plugInDialogOptional;
    return error;
}

}  // namespace vel
