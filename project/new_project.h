#pragma once
// New projects: the checks made before anything is closed or run, and the run of a template.
#include <optional>
#include <string>

namespace tesk {

// The quick templates, in radio-button order, under home\Data\Templates\Standard.
inline constexpr const char* kQuickTemplates[] = {"HLA_Program.trx", "HLA_Modular.trx", "HLA_Lib.trx",
                                                  "HLA_DLL.trx", "FASM_Program.trx"};
std::string QuickTemplatePath(int index); // 0 .. 4

// Why a project name (and, when not empty, a template) cannot be used, as the warning shows it;
// none when the project can be made. Nothing is changed: the open project stays open.
std::optional<std::string> NewProjectRefusal(const std::string& name, const std::string& templatePath);

// The command line the Part fixes; a name with blanks goes in as one argument.
std::string TrellCommandLine(const std::string& name, const std::string& templatePath);

// Runs Trell (or, without trell.exe, TESK's own interpreter) in the projects root and returns
// the project file it should have made. The current directory is put back.
std::string RunTrell(const std::string& name, const std::string& templatePath);

} // namespace tesk
