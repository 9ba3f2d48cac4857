#pragma once
// A home folder with a projects root and templates, the user's settings with default libraries
// and link options, the Output window captured and every box scripted. The current directory
// and the process state are put back afterwards.
#include <string>

#include <gtest/gtest.h>

#include "platform/append.h"
#include "platform/file_system.h"
#include "project/document.h"
#include "project/project.h"
#include "project/project_hooks.h"
#include "store/process_state.h"
#include "store/settings.h"
#include "tests/support/test_support.h"

namespace tesk::test {

inline constexpr char kUserText[] =
    "\r\n[TESK Settings]\r\niniversion=5\r\n"
    "\r\n[default libs]\r\nkernel32.lib\r\nuser32.lib\r\n"
    "\r\n[default link]\r\n-heap:0x1000000,0x1000\r\n-machine:ix86\r\n"
    "\r\n[Recent Files]\r\n";
inline constexpr char kDefaultLinkBody[] = "-heap:0x1000000,0x1000\r\n-machine:ix86\r\n";

class ProjectTest : public testing::Test {
protected:
    void SetUp() override {
        savedDir_ = CurrentDirectory();
        savedHlaTmp_ = GetEnvironmentValue("hlatmp");
        ResetProject();
        ResetProjectHooks();
        ResetSettings();
        ResetProcessState();
        ProcessState& p = Process();
        p.home = home_.Path();
        p.projectsRoot = JoinPath(p.home, "Projects");
        p.templatesFolder = JoinPath(JoinPath(p.home, "Data"), "Templates");
        CreateDirectoryAt(p.projectsRoot);
        CreateDirectoryAt(JoinPath(p.home, "Data"));
        CreateDirectoryAt(p.templatesFolder);
        CreateDirectoryAt(JoinPath(p.templatesFolder, "standard"));
        SetCurrentDirectoryTo(p.projectsRoot);
        AppSettings().user.Store().SetText(kUserText);
        oldSink_ = SetAppendSink([this](std::string_view t) { output_ += t; });
    }

    void TearDown() override {
        ResetProject();
        ResetProjectHooks();
        SetAppendSink(oldSink_);
        SetCurrentDirectoryTo(savedDir_);
        SetEnvironmentValue("hlatmp", savedHlaTmp_);
        ResetProcessState();
        ResetSettings();
    }

    std::string Root() const { return Process().projectsRoot; }
    std::string ProjectFolder(const std::string& name) const { return JoinPath(Root(), name); }
    // Writes root\name\name.hpr (and the folder) with text.
    std::string MakeProject(const std::string& name, const std::string& text) {
        std::string folder = ProjectFolder(name);
        CreateDirectoryAt(folder);
        std::string path = JoinPath(folder, name + ".hpr");
        WriteFile(path, text);
        return path;
    }
    // Writes a file of project name (the project folder is made when missing).
    void WriteInProject(const std::string& name, const std::string& rel, const std::string& text) {
        CreateDirectoryAt(ProjectFolder(name));
        WriteFile(InProject(name, rel), text);
    }
    // A file relative to a project folder; "\" in rel separates folders.
    std::string InProject(const std::string& name, std::string rel) const {
        for (char& c : rel)
            if (c == '\\') c = kPathSeparator;
        return JoinPath(ProjectFolder(name), rel);
    }

    TempDir home_;
    ScriptedBoxes boxes_;
    std::string output_;

private:
    std::string savedDir_;
    std::string savedHlaTmp_;
    AppendSink oldSink_;
};

} // namespace tesk::test
