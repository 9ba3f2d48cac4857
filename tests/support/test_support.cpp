#include "tests/support/test_support.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_system.h"

namespace tesk::test {

ScriptedBoxes::ScriptedBoxes(int defaultAnswer) : defaultAnswer_(defaultAnswer) {
    SetMessageBoxHandler([this](const MessageBoxRequest& r) {
        shown_.push_back(r);
        if (answers_.empty()) return defaultAnswer_;
        int a = answers_.front();
        answers_.pop_front();
        return a;
    });
}

ScriptedBoxes::~ScriptedBoxes() { InstallDefaultTestBoxes(); }

std::vector<std::string> ScriptedBoxes::Texts() const {
    std::vector<std::string> texts;
    for (const auto& r : shown_) texts.push_back(r.text);
    return texts;
}

ScriptedDialogs::ScriptedDialogs() {
    SetOpenFileHandler([this](const FileDialogRequest& r) { return open.Next(r); });
    SetSaveFileHandler([this](const FileDialogRequest& r) { return save.Next(r); });
    SetFontDialogHandler([this](const FontDialogRequest& r) { return font.Next(r); });
    SetColourDialogHandler([this](const ColourDialogRequest& r) { return colour.Next(r); });
    SetPageSetupHandler([this](const PageSetupRequest& r) { return pageSetup.Next(r); });
    SetPrintDialogHandler([this](const PrintDialogRequest& r) { return print.Next(r); });
    SetTextInputHandler([this](const TextInputRequest& r) { return text.Next(r); });
}

ScriptedDialogs::~ScriptedDialogs() { InstallDefaultTestDialogs(); }

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    auto base = std::filesystem::temp_directory_path();
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (;;) {
        std::ostringstream name;
        name << "tesk-test-" << stamp << "-" << counter++;
        auto p = base / name.str();
        std::error_code ec;
        if (std::filesystem::create_directory(p, ec)) {
            path_ = p.string();
            return;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::File(const std::string& name) const { return JoinPath(path_, name); }

void WriteFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

std::string ReadFile(const std::string& path) {
    std::string data;
    ReadWholeFile(path, data);
    return data;
}

std::string TestProgramFolder() { return ExecutableFolder(); }

std::string BuiltHomeFolder() { return JoinPath(FolderPart(ExecutableFolder()), "TESK"); }

bool SetReadOnly(const std::string& path, bool on) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    on ? fs::perm_options::remove : fs::perm_options::add, ec);
    return !ec;
}

} // namespace tesk::test
