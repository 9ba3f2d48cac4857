#include "build/build_steps.h"

#include "build/process_runner.h"
#include "build/tool_commands.h"
#include "navigation/dependencies.h"
#include "platform/append.h"
#include "platform/file_system.h"
#include "project/document.h"
#include "project/project.h"
#include "project/project_file.h"
#include "store/path_macros.h"
#include "store/settings.h"

namespace tesk {

namespace {
std::string gObjectList;
uint32_t gStepFailures = 0;

// The result of a step that could not even start its tool.
constexpr uint32_t kStepNotRun = 1;

bool Option(uint32_t bit) { return (AppSettings().working.optionFlags & bit) != 0; }

std::string HlaTmp() { return GetEnvironmentValue("hlatmp"); }

bool UnitsFolder(const Document& entry) {
    return entry.job && ProjectIsOpen() &&
           CurrentProject().file.ReadBool(kHprSettings, "useunits");
}

void AddObject(std::string_view name) {
    gObjectList += ResponseFileName(name);
    gObjectList += "\r\n";
}

uint32_t NotRun(const std::string& message) {
    Append(message);
    ++gStepFailures;
    return kStepNotRun;
}

// A file the build writes or deletes itself, name inside folder: a name that would lead out of
// it (a project's job named "..\x") is refused, and the step fails.
bool Inside(const std::string& folder, std::string_view name) {
    if (IsPlainFileName(name)) return true;
    NotRun("Refused: " + std::string(name) + " would lie outside " + folder + "\r\n");
    return false;
}

// A folder an option names (a project's own temp\ or units\) may simply not be there yet: a
// checkout keeps no empty folders.
void MakeFolder(const std::string& folder) {
    if (!folder.empty() && !DirectoryExists(folder)) CreateDirectoryAt(folder);
}

// A tool can return 0 and still leave nothing: the count stays, but the user learns why the
// next step has nothing to work on.
void CheckCreated(uint32_t result, const char* tool, const std::string& file) {
    if (result == 0 && !FileExists(file))
        Append("Warning: " + std::string(tool) + " reported success but did not create " + file +
               "\r\n");
}

// The job's "output" with path macros expanded and cut to its first token. A job without one
// (or with an empty one) makes its kind's default name, and the Output says so.
std::string JobOutput(const Job& job) {
    std::string value;
    std::string token;
    // Cut as written, then expanded: a macro whose folder holds a blank stays one path.
    if (CurrentProject().file.ReadString(job.name, "output", value))
        token = PathMacros(FirstToken(value));
    if (token.empty()) {
        token = DefaultOutputName(job.kind, job.name);
        Append(MissingOutputWarning(job.name, token));
    }
    return token;
}

// Writes a response file; the linker is not started on a file that is not there (or on a stale
// one from an earlier build).
bool WriteResponse(const std::string& path, const std::string& text) {
    MakeFolder(FolderPart(path));
    if (WriteFileReplacing(path, text)) return true;
    NotRun("Could not write the linker response file " + path + "\r\n");
    return false;
}

uint32_t LinkWith(bool library, const std::string& announced, const std::string& responseFile,
                  const std::string& output) {
    Append((library ? "Library :" : "Link :") + announced + "\r\n");
    uint32_t result = RunCaptured(LinkCommand(library, responseFile));
    CheckCreated(result, library ? "polib" : "polink", output);
    if (!Option(kOptKeepTempFiles)) DeleteFileAt(responseFile);
    return result;
}

uint32_t HlaCompile(BuildAction action, const Document& entry) {
    bool units = UnitsFolder(entry);
    std::string object = ObjectFileName(entry.displayName, units);
    if (action == BuildAction::Build &&
        !TargetOutOfDate(entry.fullPath, object, entry.dependencies)) {
        AddObject(object);
        return 0;
    }
    bool externalFasm = Option(kOptUseExternalFasm);
    // The assembler file is written and deleted in hlatmp: its name must stay there.
    if (externalFasm && !Inside(HlaTmp(), WithoutExtension(entry.displayName) + ".asm"))
        return kStepNotRun;
    Append("-" + entry.fullPath + "\r\n");
    if (units) MakeFolder("units");
    if (externalFasm) MakeFolder(HlaTmp());
    HlaCompileSettings settings{AppSettings().user.HlaLevel(), AppSettings().working.optionFlags,
                                units, CurrentDirectory()};
    uint32_t result = RunCaptured(HlaCompileCommand(settings, entry.fullPath));
    if (result == 0 && externalFasm) {
        std::string asmFile = ExternalAsmFile(HlaTmp(), entry.displayName);
        CheckCreated(result, "hlaparse", asmFile);
        std::string command = AssembleCommand(asmFile, object);
        if (Option(kOptVerboseOutput)) Append("compiling using FASM: " + command + "\r\n");
        result = RunCaptured(command);
        CheckCreated(result, "fasm", object);
        if (!Option(kOptKeepTempFiles)) DeleteFileAt(asmFile);
    } else {
        CheckCreated(result, "hlaparse", object);
    }
    if (result == 0) AddObject(object);
    return result;
}

uint32_t AssembleProgram(BuildAction action, const Document& entry) {
    std::string target;
    if (entry.job) {
        target = JobOutput(*entry.job);
        if (action == BuildAction::Build && !TargetOutOfDate(entry.fullPath, target, {}))
            return 0;
    } else {
        // A file outside a project is assembled beside itself, always.
        std::string folder = FolderPart(entry.fullPath);
        if (!folder.empty()) SetCurrentDirectoryTo(folder);
        target = WithoutExtension(entry.displayName) + ".exe";
    }
    uint32_t result = RunCaptured(AssembleCommand(entry.fullPath, target));
    CheckCreated(result, "fasm", target);
    return result;
}

uint32_t AssembleUnit(BuildAction action, const Document& entry) {
    bool units = UnitsFolder(entry);
    std::string object = ObjectFileName(entry.displayName, units);
    if (action == BuildAction::Rebuild ||
        TargetOutOfDate(entry.fullPath, object, entry.dependencies)) {
        if (units) MakeFolder("units");
        uint32_t result = RunCaptured(AssembleCommand(entry.fullPath, object));
        if (result != 0) return result;
        CheckCreated(result, "fasm", object);
    }
    AddObject(object);
    return 0;
}

uint32_t CompileResource(BuildAction action, const Document& entry) {
    bool units = UnitsFolder(entry);
    std::string resource = ResourceFileName(entry.displayName, units);
    if (action == BuildAction::Rebuild || TargetOutOfDate(entry.fullPath, resource, {})) {
        Append("-" + entry.fullPath + "\r\n");
        if (units) MakeFolder("units");
        uint32_t result = RunCaptured(ResourceCommand(resource, entry.fullPath));
        if (result != 0) return result;
        CheckCreated(result, "porc", resource);
    }
    AddObject(resource);
    return 0;
}
} // namespace

const std::string& ObjectList() { return gObjectList; }
void ClearObjects() { gObjectList.clear(); }

uint32_t StepFailures() { return gStepFailures; }
void ResetStepFailures() { gStepFailures = 0; }

bool TargetOutOfDate(const std::string& source, const std::string& target,
                     std::span<const std::string> dependencies) {
    uint64_t targetTime = FileWriteTime(target);
    if (targetTime == 0) return true;
    if (FileWriteTime(source) > targetTime) return true;
    return AnyDependencyNewerThan(dependencies, targetTime);
}

uint32_t ProcessFile(BuildAction action, const Document& entry) {
    switch (entry.fileType) {
    case FileType::ExtLinked: AddObject(entry.displayName); return 0;
    case FileType::HlaProgram:
    case FileType::HlaUnit: return HlaCompile(action, entry);
    case FileType::AsmProgram: return AssembleProgram(action, entry);
    case FileType::AsmUnit: return AssembleUnit(action, entry);
    case FileType::Resource: return CompileResource(action, entry);
    case FileType::Misc:
    case FileType::Include:
    case FileType::Def:
    case FileType::Orrin:
    case FileType::Binary: return 0;
    default:
        Append("warning: unknown file action: " +
               std::to_string(static_cast<uint32_t>(entry.fileType)) + "\r\n");
        return 0;
    }
}

uint32_t LinkJob(const Job& job) {
    const IniStore& file = CurrentProject().file;
    JobLinkInput input;
    input.kind = job.kind;
    input.console = job.console;
    input.options = AppSettings().working.optionFlags;
    file.ReadSectionText(LinkSection(job.name), input.linkSection);
    if (job.kind == JobKind::Dll) {
        std::string def;
        if (file.ReadString(job.name, "def", def)) input.def = def;
        else Append(kDllWithoutDefWarning);
    }
    if (!Inside(HlaTmp(), job.name + ".link")) return kStepNotRun;
    input.output = JobOutput(job);
    input.objectList = gObjectList;
    std::string responseFile = ResponseFilePath(HlaTmp(), job.name);
    if (!WriteResponse(responseFile, JobResponseText(input))) return kStepNotRun;
    return LinkWith(job.kind == JobKind::Library, job.name, responseFile, input.output);
}

uint32_t LinkDefault(const Document& document) {
    const IniStore& user = AppSettings().user.Store();
    std::string defaultLink, defaultLibs;
    user.ReadSectionText(kDefaultLink, defaultLink);
    user.ReadSectionText(kDefaultLibs, defaultLibs);
    std::string text = DefaultResponseText(defaultLink, AppSettings().working.optionFlags,
                                           document.displayName, gObjectList, defaultLibs);
    if (!Inside(HlaTmp(), document.displayName + ".link")) return kStepNotRun;
    std::string responseFile = ResponseFilePath(HlaTmp(), document.displayName);
    if (!WriteResponse(responseFile, text)) return kStepNotRun;
    return LinkWith(false, document.displayName, responseFile,
                    WithoutExtension(document.displayName) + ".exe");
}

uint32_t RunTarget(const Job& job) {
    std::string script;
    CurrentProject().file.ReadString(job.name, "target", script);
    if (script.empty()) {
        Append("Selected target is missing a script, add one using Project Manager\r\n");
        return 0;
    }
    std::string text;
    if (!ReadWholeFile(script, text)) return NotRun("Could not read the make script " + script + "\r\n");
    // The expansion is kept whole however long it grows: a cut script would run half a build.
    std::string temp = TempScriptName(script);
    if (!Inside(CurrentDirectory(), temp)) return kStepNotRun;
    if (!WriteFileReplacing(temp, PathMacros(text)))
        return NotRun("Could not write the make script " + temp + "\r\n");
    uint32_t result = RunCaptured(TrellCommand(temp));
    DeleteFileAt(temp);
    return result;
}

} // namespace tesk
