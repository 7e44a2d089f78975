// psrun's command line: the input is split at zero bytes into arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "psrun_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(char(data[i]));
    }
    psrun::Options options;
    std::string error;
    const bool parsed = psrun::parseOptions(args, options, error);
    // A refusal always says why; a run names its module and both files
    // (help, about and the version need none).
    if (!parsed && error.empty()) __builtin_trap();
    if (parsed && !options.help && !options.about && !options.version &&
        (options.plugin.empty() || options.input.empty() || options.output.empty()))
        __builtin_trap();
    return 0;
}
