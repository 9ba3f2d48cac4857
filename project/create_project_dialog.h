#pragma once
// The "Create Project" dialog (template 7000), shown by New Project; modal, a
// platform/modal_dialogs.h dialog.
#include <functional>
#include <optional>
#include <string>

namespace tesk {

// What "..." asks the user for: a template file, or nothing on Cancel.
using TemplateChooser = std::function<std::optional<std::string>()>;

// Modal. Non-zero when a bare project was made (New Project shows the Project Manager next);
// 0 after Cancel and after a project made from a template, which is then opened.
int ShowCreateProject(const TemplateChooser& chooseTemplate);

} // namespace tesk
