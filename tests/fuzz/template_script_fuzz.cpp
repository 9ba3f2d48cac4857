// Random template scripts: the description and the check before a run never crash; a run in
// memory never plans a path that leaves its folder, and a script the check accepts never fails
// for such a path at run time.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "project/template_script.h"
#include "store/ini_store.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Independent of the interpreter's own rule: relative, no drive or stream, no part that
// Windows reads as the parent folder (dots and blanks only, two dots or more).
bool Inside(const std::string& path) {
    if (path.empty() || path[0] == '\\' || path[0] == '/') return false;
    if (path.find(':') != std::string::npos) return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t sep = path.find_first_of("\\/", start);
        std::string part = path.substr(start, sep == std::string::npos ? sep : sep - start);
        std::size_t dots = 0;
        bool dotsAndBlanks = true;
        for (char c : part) {
            if (c == '.') ++dots;
            else if (c != ' ') dotsAndBlanks = false;
        }
        if (dotsAndBlanks && dots >= 2) return false;
        if (sep == std::string::npos) return true;
        start = sep + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    (void)tesk::TemplateDescriptionText(tesk::IniStore(text));

    bool accepted = !tesk::PreflightTemplate(text, "proj").has_value();
    tesk::TemplatePlan plan = tesk::PlanTemplate(text, {{"filename", "proj"}});
    if (!plan.ok) {
        Check(plan.actions.empty());
        // What the check passed, the run may not refuse as leaving the folder.
        if (accepted) Check(!plan.pathRefused);
        return 0;
    }
    for (const tesk::TemplateAction& a : plan.actions) {
        Check(Inside(a.path));
        if (a.kind == tesk::TemplateAction::Kind::Rename) Check(Inside(a.target));
    }
    return 0;
}
