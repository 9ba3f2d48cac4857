#pragma once
// The Project Manager's edits of the open project, one function per button, on the project's
// store and records. The dialog (project_manager_win.cpp) only reads its controls and calls
// these. Each refusal is a warning naming the text and the reason; the disk is changed first
// and the text only when that worked.
#include <string>
#include <string_view>
#include <vector>

#include "project/project.h"

namespace tesk {

// What keeps a typed file or folder name from being used, as a phrase; empty when fine.
std::string_view ManagerNameFault(std::string_view name);
// A project path that stays inside the project folder: relative, no drive, no ".." part.
bool PathInsideProject(std::string_view path);

// The folders list: the project's own name, then each line of "HPR Folders".
std::vector<std::string> ManagerFolders();
// The file kinds list 3115 offers for a job kind, in order.
std::vector<std::string> FileKindsFor(JobKind kind);
// The kind a file-kind entry stands for (an entry or unit kind becomes the HLA or ASM one by
// the name later); Unknown for a text not in the lists.
FileType FileTypeOfKindName(std::string_view kindName);
// The entry the list shows for a file's type; empty for a type it cannot show.
std::string KindNameOfFileType(FileType type);
// The folder a file is in as the folders list names it: its path's folder part, or the
// project's own name.
std::string FolderOfDocument(const Document& doc);

// The prompt Add Job asks with, by kind.
const char* AddJobPrompt(JobKind kind);

bool ManagerDeleteJob(Job* job);
bool ManagerRenameJob(Job* job, const std::string& typed);
// Moves the job to the end of the other list.
void ManagerToggleHold(Job* job);
// One place up (-1) or down (+1) within "HPR Jobs"; false when it cannot move.
bool ManagerMoveQueuedJob(Job* job, int step);

bool ManagerAddFolder(const std::string& typed);
bool ManagerDeleteFolder(const std::string& folder);
bool ManagerRenameFolder(const std::string& folder, const std::string& typed);

bool ManagerRenameFile(Document* doc, const std::string& typed);
bool ManagerMoveFile(Document* doc, const std::string& folder);

void ManagerSetLinkAsGui(Job* job, bool gui);
void ManagerSetOutput(Job* job, const std::string& text);
// "usetemp"/"temp", "useunits"/"units", "useback"/"bak".
void ManagerSetFolderOption(const char* key, const char* folder, bool on);
void ManagerSetOptionBit(uint32_t bit, bool on);

} // namespace tesk
