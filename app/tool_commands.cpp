/*
 * Carries out the Tools and Help commands, chiefly by turning them into command lines for
 * LaunchAction. Started and Captured build the plain requests, and the help documents reach
 * Started after a check that the file exists. The resource editor command has a fixed order: save
 * the script, launch and wait, reload. The colour picker and the Win32 help launch nothing; they
 * work with the current document's code editor when there is one. The typed command and the custom
 * colours stay in AppSettings() from one use to the next.
 */
#include "app/tool_commands.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/user_menu.h"
#include "build/launch.h"
#include "build/output_pane.h"
#include "editor/documents.h"
#include "platform/append.h"
#include "platform/common_dialogs.h"
#include "platform/editor_control.h"
#include "platform/file_system.h"
#include "platform/hex_control.h"
#include "platform/message_box.h"
#include "platform/shell_seams.h"
#include "project/document.h"
#include "project/project.h"
#include "project/project_hooks.h"
#include "store/path_macros.h"
#include "store/process_state.h"
#include "store/settings.h"

namespace tesk {

namespace {

void Started(const std::string& command, ClearOutput clear = ClearOutput::Yes) {
    LaunchAction({.mode = LaunchMode::RunCommand, .clear = clear, .commandLine = command});
}

void Captured(const std::string& command) {
    LaunchAction({.mode = LaunchMode::RunCommand, .clear = ClearOutput::Yes, .commandLine = command,
                  .captured = true});
}

// The code editor of the current document; none for a hex document or without one.
HWND CurrentCodeEditor() {
    Document* doc = Documents().current;
    HWND editor = doc ? EditorOf(*doc) : nullptr;
    // A hex window is refused because the callers use the result for text work: replacing the
    // selection and reading the word at the caret.
    return editor && !IsHexEditorWindow(editor) ? editor : nullptr;
}

// The script the resource editor gets: the current document when it is one, else the first of
// its job's documents that is.
Document* ResourceScriptOfCurrentJob() {
    Document* doc = Documents().current;
    if (!doc || !doc->job) return nullptr;
    if (doc->fileType == FileType::Resource) return doc;
    // With several scripts in one job, the first in the order of the document list wins.
    for (const auto& item : Documents().items)
        if (item->job == doc->job && item->fileType == FileType::Resource) return item.get();
    return nullptr;
}

void OpenHelpDocument(const std::string& relative) {
    const std::string path = Process().home + "\\Documents\\" + relative;
    if (KindOfPath(path) != PathKind::File) {
        Append("\r\n\r\nFile not found: " + path + "\r\n\r\n");
        return;
    }
    // The quotes keep a path with blanks, such as a home folder under "Program Files", one
    // argument.
    Started("Orrin \"" + path + "\"");
}

} // namespace

// The high and low 16 bits are printed apart, so pure blue, 0x00FF0000, gives "$00FF_0000" and
// pure red, 0x000000FF, gives "$0000_00FF".
std::string HlaColourConstant(uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "$%04X_%04X", unsigned(colour >> 16), unsigned(colour & 0xFFFF));
    return text;
}

std::string CommonDialogErrorText(unsigned long code) {
    switch (code) {
    case 0x1008: return "No printer is installed."; // PDERR_NODEFAULTPRN
    case 0x100B: return "The printer could not be found."; // PDERR_PRINTERNOTFOUND
    case 0x1006: return "The printer driver could not be loaded."; // PDERR_LOADDRVFAILURE
    case 0x100A: return "The printer could not be initialised."; // PDERR_INITFAILURE
    case 0x1003: return "The printer's device context could not be made."; // PDERR_CREATEICFAILURE
    case 0x0009: case 0x0005: return "The system is out of memory."; // CDERR_MEMALLOCFAILURE
    default: {
        char text[64];
        // The code is padded to at least four digits: 2 is shown as 0x0002.
        std::snprintf(text, sizeof text, "The dialog failed (error 0x%04lX).", code);
        return text;
    }
    }
}

void CommandDebugWindow(HWND) { Started("Morwen"); }
void CommandBitmasks(HWND) { Started("Pimber.exe"); }
void CommandAsciiTable(HWND) { Captured("runel.exe"); }
void CommandCalculator(HWND) { Started("Calc.exe"); }

void CommandOpenConsole(HWND) {
    std::string comspec = GetEnvironmentValue("COMSPEC");
    if (comspec.empty()) {
        WarningBox("The command interpreter is unknown: COMSPEC is not set.");
        return;
    }
    Started(comspec);
}

void CommandResourceEditor(HWND) {
    Document* script = ResourceScriptOfCurrentJob();
    if (!script) {
        Append("Resed launching without selected rc file.\r\nAny resource created should be imported if desired\r\n");
        // The output is not cleared here, or the advice just appended would be lost.
        Started("Resed", ClearOutput::No);
        return;
    }
    // The editor reloads the file afterwards: unsaved edits would be lost, and the resource
    // editor would work on an old text. A failed save has said why.
    if (!SaveDocument(*script)) return;
    // The waiting mode is needed because the reload below must read what the resource editor left
    // on disk.
    LaunchAction({.mode = LaunchMode::RunCommandAndWait, .clear = ClearOutput::Yes,
                  .commandLine = "ResEd \"" + DocumentDiskPath(*script) + "\""});
    // The hook is optional; without one the document keeps its text from before the launch.
    if (auto& reload = InstalledProjectHooks().reloadDocument) reload(*script);
}

void CommandRunProgram(HWND main) {
    TextInputRequest request;
    request.owner = main;
    request.title = "Enter Command";
    // The box opens with the command stored last time.
    AppSettings().user.Command(request.text);
    std::optional<std::string> typed = ShowTextInput(request);
    if (!typed) return;
    // Stored as typed, before the macros are expanded, so the next run expands them anew for the
    // project and document of that moment. Cancel has returned above and leaves the old command in
    // place.
    AppSettings().user.SetCommand(*typed);
    std::string command = PathMacros(*typed);
    // A command that is empty or all blanks after expansion is remembered but not run.
    if (command.find_first_not_of(" \t") == std::string::npos) return;
    Captured(command);
}

void CommandColorPicker(HWND main) {
    Settings& s = AppSettings();
    ColourDialogRequest request;
    request.owner = main;
    request.colour = 0;
    request.flags = kColourFullOpen | kColourAny;
    // The settings hold the colours as signed numbers and the dialog as unsigned ones; the casts
    // here and below keep the bits.
    for (size_t i = 0; i < request.custom.size(); ++i) request.custom[i] = uint32_t(s.customColors[i]);
    ColourDialogResult result = ShowColourDialog(request);
    // The custom colours change also on Cancel; a failed dialog gave none back.
    if (result.accepted || result.error == 0)
        for (size_t i = 0; i < result.custom.size(); ++i) s.customColors[i] = int32_t(result.custom[i]);
    if (!result.accepted) {
        if (result.error) WarningBox("The colour dialog could not be shown: " + CommonDialogErrorText(result.error));
        return;
    }
    // The mask drops the top byte, so the constant carries just the three colour bytes.
    const std::string text = HlaColourConstant(result.colour & 0x00FFFFFF);
    if (HWND editor = CurrentCodeEditor()) {
        EditorReplaceSelection(editor, text.c_str(), true);
    } else if (HWND output = OutputPaneEditor()) {
        // Without a code editor the constant goes to the output pane on a new line. The selection
        // is first collapsed to its end, so that nothing there is overwritten: a selection from 10
        // to 14 becomes a caret at 14.
        CHARRANGE at = EditorGetSelection(output);
        EditorSetSelection(output, at.cpMax, at.cpMax);
        EditorReplaceSelection(output, ("\r\n" + text).c_str(), true);
    }
    SetFocus(main);
}

void CommandWin32Help(HWND main) {
    std::string file;
    if (!AppSettings().user.HelpFile(file)) return;
    file = PathMacros(file);
    if (file.empty()) return;
    WinHelpRequest request;
    request.owner = main;
    request.helpFile = file;
    if (HWND editor = CurrentCodeEditor()) {
        // The keyword stays empty when the current document has no code editor; the help file is
        // still opened.
        request.keyword = EditorWordAtCaret(editor);
        if (request.keyword.size() > kMaxPath) request.keyword.resize(kMaxPath);
    }
    if (!ShowWinHelp(request)) WarningBox("The help file could not be opened :\r\n" + file);
}

void CommandQuickstart(HWND) { OpenHelpDocument("Tutorials\\Tutorial.orrin"); }
void CommandManual(HWND) { OpenHelpDocument("tesk.orrin"); }
void CommandToolsHelp(HWND) { OpenHelpDocument("Tools.orrin"); }
void CommandLibraryManual(HWND) { OpenHelpDocument("tesklib.orrin"); }

void CommandUserMenuEditor(HWND main) { ShowUserMenuEditor(main); }

} // namespace tesk
