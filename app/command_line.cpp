/*
 * Cuts a command line into arguments and derives from them whether to run windowed or as a console
 * build; a wrong switch or file is reported in a box and falls back to windowed.
 */
#include "app/command_line.h"

#include "platform/file_system.h"
#include "platform/message_box.h"
#include "store/text_buffer.h"

namespace tesk {

std::vector<std::string> SplitCommandLine(std::string_view text) {
    std::vector<std::string> args;
    size_t i = 0;
    while (args.size() < kMaxArguments) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i >= text.size()) break;
        std::string arg;
        bool quoted = false;
        for (; i < text.size(); ++i) {
            char c = text[i];
            // A quote flips the state wherever it stands and is not copied: a"b c"d becomes ab cd,
            // and "" alone gives an empty argument. Without a closing quote the argument runs to
            // the end.
            if (c == '"') {
                quoted = !quoted;
            } else if ((c == ' ' || c == '\t') && !quoted) {
                break;
            } else {
                arg += c;
            }
        }
        args.push_back(std::move(arg));
    }
    return args;
}

bool HasProjectExtension(std::string_view path) { return EqualsIgnoreCase(ExtensionOf(path), "hpr"); }

RunMode ParseRunMode(const std::vector<std::string>& args) {
    // Any other shape, such as a lone file name, is an ordinary start and shows no message.
    if (args.size() != 2 || args[0].empty() || args[0][0] != '-') return RunMode::Windowed;
    const std::string& sw = args[0];
    if (sw.size() < 2 || sw[1] != 'b') {
        FatalBox("unrecognized switch");
        return RunMode::Windowed;
    }
    // "-ba" rebuilds; "-b" and "-bx" both build.
    RunMode mode = (sw.size() >= 3 && sw[2] == 'a') ? RunMode::ConsoleRebuild : RunMode::ConsoleBuild;
    if (!HasProjectExtension(args[1])) {
        FatalBox("Must specify a project for building");
        return RunMode::Windowed;
    }
    return mode;
}

} // namespace tesk
