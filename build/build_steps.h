#pragma once
// The build steps: one per source file (compile, assemble, resource-compile) and one per job
// (link or archive its objects, run its make script). Each runs its tools captured; a step's
// result is that of its last command, 0 meaning success. The order of steps is launch.h's.
#include <cstdint>
#include <span>
#include <string>

namespace tesk {

struct Document;
struct Job;

enum class BuildAction { Build, Rebuild }; // build: only out-of-date steps; rebuild: all

// The object, resource and library names of the job (or single file) being built, one a line,
// each ending CR LF, in the order its files were processed.
const std::string& ObjectList();
void ClearObjects();

// The file step of entry, chosen by its file type; it adds to ObjectList what the link needs.
uint32_t ProcessFile(BuildAction action, const Document& entry);

// The link (polink) or archive (polib) step of a program, modular, DLL or library job.
uint32_t LinkJob(const Job& job);
// The link of a single source file built without a job.
uint32_t LinkDefault(const Document& document);
// The make-script step of a target job.
uint32_t RunTarget(const Job& job);

// A target is out of date when it is missing, when source was written later, or when a file of
// dependencies (walked in order; for HLA sources and assembler units) was. Times are 64-bit
// last-write times, unsigned; unreadable files count as time 0.
bool TargetOutOfDate(const std::string& source, const std::string& target,
                     std::span<const std::string> dependencies);

// Steps that failed before any tool could run (a response file or make script that could not
// be written or read). The runner counts only tool runs; the whole-project build adds these.
uint32_t StepFailures();
void ResetStepFailures();

} // namespace tesk
