#pragma once
// A home folder with a projects root and a temp folder, the stand-in tool chain on PATH and
// scripted, the user's link settings, the Output captured and every box recorded. Projects
// are written to disk and opened through the real loader; the current directory, the
// environment and all state are put back afterwards.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build/launch.h"
#include "build/process_runner.h"
#include "platform/append.h"
#include "platform/file_system.h"
#include "project/document.h"
#include "project/project.h"
#include "project/project_hooks.h"
#include "store/path_macros.h"
#include "store/process_state.h"
#include "store/settings.h"
#include "tests/support/standin_script.h"
#include "tests/support/test_support.h"

namespace tesk::test {

inline constexpr char kBuildUserText[] =
    "\r\n[TESK Settings]\r\niniversion=5\r\n"
    "\r\n[default libs]\r\nkernel32.lib\r\nuser32.lib\r\n"
    "\r\n[default link]\r\n-heap:0x1000000,0x1000\r\n-machine:ix86\r\n";

// Sets a file's last-write time (100 ns units).
inline void SetWriteTime(const std::string& path, uint64_t time) {
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    FILETIME ft{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &ft)) << path;
    CloseHandle(h);
}

// A fixed moment, and one hour in file-time units, to order files without waiting.
inline constexpr uint64_t kBaseTime = 133000000000000000ull;
inline constexpr uint64_t kHour = 36000000000ull;

class BuildTest : public testing::Test {
protected:
    void SetUp() override {
        savedDir_ = CurrentDirectory();
        savedHlaTmp_ = GetEnvironmentValue("hlatmp");
        savedPath_ = GetEnvironmentValue("PATH");
        ResetProject();
        ResetProjectHooks();
        ResetLaunchHooks();
        ResetSettings();
        ResetProcessState();
        ResetMacroContext();
        ResetRunCounters();
        ResetStepFailures();
        ClearObjects();
        ProcessState& p = Process();
        p.home = home_.Path();
        p.projectsRoot = JoinPath(p.home, "Projects");
        CreateDirectoryAt(p.projectsRoot);
        temp_ = JoinPath(p.home, "temp");
        CreateDirectoryAt(temp_);
        SetEnvironmentValue("hlatmp", temp_);
        SetEnvironmentValue("PATH", StandinSession::ToolFolder() + ";" + savedPath_);
        AppSettings().user.Store().SetText(kBuildUserText);
        AppSettings().working.optionFlags = 0;
        oldSink_ = SetAppendSink([this](std::string_view t) { output_ += t; });
        oldCapture_ = SetCaptureSink([this](std::string_view t) { output_ += t; });
    }

    void TearDown() override {
        ResetProject();
        ResetProjectHooks();
        ResetLaunchHooks();
        SetAppendSink(std::move(oldSink_));
        SetCaptureSink(std::move(oldCapture_));
        SetCurrentDirectoryTo(savedDir_);
        SetEnvironmentValue("hlatmp", savedHlaTmp_);
        SetEnvironmentValue("PATH", savedPath_);
        ResetProcessState();
        ResetSettings();
    }

    std::string ProjectFolder(const std::string& name) const {
        return JoinPath(Process().projectsRoot, name);
    }
    // Writes root\name\name.hpr and the given files (relative name -> text), then opens it.
    void OpenProjectWith(const std::string& name, const std::string& hpr,
                         const std::map<std::string, std::string>& files) {
        std::string folder = ProjectFolder(name);
        CreateDirectoryAt(folder);
        for (const auto& [rel, text] : files) {
            std::string sub = FolderPart(rel);
            if (!sub.empty()) CreateDirectoryAt(JoinPath(folder, sub));
            WriteFile(JoinPath(folder, rel), text);
        }
        WriteFile(JoinPath(folder, name + ".hpr"), hpr);
        OpenProject(JoinPath(folder, name + ".hpr"));
        ASSERT_TRUE(ProjectIsOpen()) << output_;
        output_.clear();
    }
    std::string InProject(const std::string& rel) const {
        return JoinPath(CurrentProject().folder, rel);
    }
    Document* Doc(const std::string& displayName) {
        for (auto& d : Documents().items)
            if (d->displayName == displayName) return d.get();
        return nullptr;
    }
    void SetOption(uint32_t bit, bool on = true) {
        uint32_t& flags = AppSettings().working.optionFlags;
        flags = on ? (flags | bit) : (flags & ~bit);
    }
    // The tools that ran, in order ("hlaparse", "polink" ...).
    std::vector<std::string> Tools() const {
        std::vector<std::string> names;
        for (const StandinRun& run : tools_.Runs()) names.push_back(run.tool);
        return names;
    }
    std::string Tmp(const std::string& name) const { return temp_ + "\\" + name; }

    TempDir home_;
    ScriptedBoxes boxes_;
    StandinSession tools_;
    std::string output_;
    std::string temp_;

private:
    std::string savedDir_;
    std::string savedHlaTmp_;
    std::string savedPath_;
    AppendSink oldSink_;
    AppendSink oldCapture_;
};

} // namespace tesk::test
