// Random project text must never crash the loader: the text is written as a project file,
// opened (converted when its version is old) and closed again. The load's one-pass section
// index must give the store's own answers for every section the text names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/append.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "project/file_types.h"
#include "project/project.h"
#include "project/section_index.h"
#include "store/process_state.h"
#include "store/settings.h"

namespace {

// Empty until SetUpOnce has run, which is how the entry point knows whether to call it. The folder
// then serves every later input of the same process.
std::string gFolder;

void SetUpOnce() {
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/tesk-project-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    gFolder = made;
    // atexit takes a plain function, so the lambda captures nothing and reads the global. The
    // error_code overload keeps a failed removal from throwing during exit.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(gFolder, ec);
    });
    tesk::Process().home = gFolder;
    tesk::Process().projectsRoot = gFolder;
    tesk::Process().templatesFolder = gFolder;
    tesk::SetMessageBoxHandler([](const tesk::MessageBoxRequest&) { return tesk::kAnswerYes; });
    tesk::SetAppendSink({});
    tesk::AppSettings().user.Store().SetText(
        "\r\n[default libs]\r\nkernel32.lib\r\n\r\n[default link]\r\n-machine:ix86\r\n");
}

// A difference between the index and the store is a crash, so the fuzzer keeps the input.
void CompareIndexWithStore(const std::string& text) {
    tesk::IniStore file(text);
    tesk::SectionIndex index(file);
    int names = 0;
    // The search resumes one character after the "[", not after its "]", so "[a[b]" yields both
    // "a[b" and "b". Sixteen names at most bound the work per input.
    for (std::size_t h = text.find('['); h != std::string::npos && names < 16;
         h = text.find('[', h + 1), ++names) {
        std::size_t end = text.find(']', h);
        if (end == std::string::npos) break;
        std::string name = text.substr(h + 1, end - h - 1);
        std::vector<std::string> lines = index.ListLines(name);
        if (lines.size() != file.LineCount(name)) std::abort();
        std::string line;
        for (uint32_t i = 0; i < lines.size(); ++i)
            if (!file.GetLine(name, i, line) || line != lines[i]) std::abort();
        for (const char* key : {"type", "console", "k"}) {
            // Both start empty, so a != b also catches a failed read that still changed just one
            // of them.
            std::string a, b;
            bool inIndex = index.ReadString(name, key, a);
            if (inIndex != file.ReadString(name, key, b) || a != b) std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (gFolder.empty()) SetUpOnce();
    std::string text(reinterpret_cast<const char*>(data), size);

    // The <= lets the empty piece after a final line feed through: "a\n" gives "a" and then "". A
    // CR before the line feed stays in the line.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        tesk::ParseProjectFile(line);
        tesk::KeywordCode(line);
        start = end + 1;
    }

    CompareIndexWithStore(text);

    std::string path = tesk::JoinPath(gFolder, "fz.hpr");
    if (!tesk::WriteFileReplacing(path, text)) return 0;
    tesk::SetCurrentDirectoryTo(gFolder);
    tesk::OpenProject(path);
    if (tesk::ProjectIsOpen()) {
        tesk::Project& p = tesk::CurrentProject();
        if (!p.jobs.empty()) {
            tesk::SetCurrentJob(p.jobs.front().get());
            tesk::AddLinkedLibrary("fuzz.lib");
        }
        (void)tesk::CloseProject();
    }
    // Inputs share one process, so the project and the working options are put back before the
    // next one.
    tesk::ResetProject();
    tesk::AppSettings().working = tesk::WorkingOptions{};
    return 0;
}
