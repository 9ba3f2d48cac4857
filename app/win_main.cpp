// The program's entry: everything happens in RunTesk.
#include <windows.h>

#include "app/command_line.h"
#include "app/startup.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::vector<std::string> args = tesk::SplitCommandLine(GetCommandLineA());
    if (!args.empty()) args.erase(args.begin()); // the program's own name
    return tesk::RunTesk(args);
}
