#pragma once
// The text-level rules of documents: file types of free files, Save As names, the title bar,
// backup folders and numbers. No window code, so they build and run on the host too.
#include <cstdint>
#include <functional>
#include <string>

#include "project/file_types.h"

namespace tesk {

inline constexpr const char* kUntitledName = "Untitled";

// A free file's type by its extension, letter case ignored: hla 3, asm 4, hhf 8, else misc 2.
FileType FreeFileType(const std::string& path);

// The name Save File As writes: a trailing "." is dropped (no extension wanted); a name with no
// "." anywhere, folder included, gets ".hla".
std::string SaveAsFileName(std::string chosen);

struct TitleParts {
    bool document = false;     // a current document
    bool projectDocument = false;
    std::string projectFile;   // the project's file name
    std::string jobName;
    bool changedOnDisk = false;
    std::string fullPath;
};
// "TESK", or "TESK -{demo.hpr} (demo) [*path]" / "TESK -[path]".
std::string TitleText(const TitleParts& parts);

// Where backup copies go: "BAK\" or "temp\" in the project folder for a project document as
// its "useback" / "usetemp" flags say, else home + "\temp\".
std::string BackupFolder(bool projectDocument, bool useBak, bool useTemp, const std::string& home);

// The one backup counter of the run. The first copy starts it at the number of copies found
// for that name; each copy takes the next number, which goes back to 1 above the count.
class BackupCounter {
public:
    // existing() counts the copies already there (asked only the first time).
    int Next(unsigned count, const std::function<int()>& existing);
    void Reset() { started_ = false, value_ = 0; }

private:
    bool started_ = false;
    int value_ = 0;
};

// folder + "[" + n + "]" + name.
std::string BackupCopyPath(const std::string& folder, int number, const std::string& name);

} // namespace tesk
