// Random project text must never crash the loader: the text is written as a project file,
// opened (converted when its version is old) and closed again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/append.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "project/file_types.h"
#include "project/project.h"
#include "store/process_state.h"
#include "store/settings.h"

namespace {

std::string gFolder;

void SetUpOnce() {
    char pattern[] = "/tmp/tesk-project-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    gFolder = made;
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (gFolder.empty()) SetUpOnce();
    std::string text(reinterpret_cast<const char*>(data), size);

    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        tesk::ParseProjectFile(line);
        tesk::KeywordCode(line);
        start = end + 1;
    }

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
    tesk::ResetProject();
    tesk::AppSettings().working = tesk::WorkingOptions{};
    return 0;
}
