// Documents in the real main window: opening, the tab strip, saving with backups, failed saves,
// the save question, the title bar and the changed-on-disk test.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include "app/command_states.h"
#include "app/output_view.h"
#include "editor/documents.h"
#include "platform/editor_control.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/hex_control.h"
#include "project/document.h"
#include "project/project.h"
#include "resources/resource_ids.h"
#include "store/settings.h"
#include "tests/support/main_window_driver.h"

namespace tesk {
namespace {

using test::DriverOptions;
using test::MainWindowDriver;

// Drives the program through its real main window, with dialogs and message boxes answered from
// queues filled beforehand. A test writes files into its own temporary folder, opens them, and
// compares tabs, title, boxes and bytes on disk.
class Documents_ : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests need not check the
    // window again. The document state is reached through the free function Documents(), not held
    // by the fixture, hence the reset.
    void SetUp() override {
        ASSERT_TRUE(d.Started());
        ResetDocumentState();
    }

    // Overwrites a file of the same name, which lets a loop start each case from known content.
    // The folder named in the path must exist already.
    std::string Make(const std::string& name, const std::string& text) {
        std::string path = dir.File(name);
        test::WriteFile(path, text);
        return path;
    }
    Document* Current() { return Documents().current; }
    // Null when no document is current, so a caller that passes it to an editor function has to
    // know that one is open.
    HWND Editor() { return Current() ? EditorOf(*Current()) : nullptr; }
    // Gives an empty string both for an empty editor and for no document at all. A test that
    // expects "" must check separately that a document exists.
    std::string Text() { return Editor() ? EditorGetText(Editor()) : std::string(); }
    // Inserts at the very start of the current document, whatever the caret was: typing "x" into
    // "a0" gives "xa0". The assertion ends only this helper, so the calling test would carry on
    // after a failure.
    void Type(const char* text) {
        ASSERT_NE(Editor(), nullptr);
        EditorSetSelection(Editor(), 0, 0);
        EditorReplaceSelection(Editor(), text, true);
    }
    // Has to be called before the command that opens the dialog, because the dialog takes its
    // answer while the command runs. With nothing queued it counts as cancelled, which
    // AYesWhoseSaveFailsKeepsTheDocument relies on.
    void SaveAsAnswer(const std::string& path) {
        FileDialogResult r;
        r.accepted = true;
        r.paths = {path};
        d.Dialogs().save.answers.push_back(r);
    }
    // Reads the names from the documents behind the tabs, in tab order. It does not read the
    // labels that the tab control holds.
    std::vector<std::string> TabTexts() {
        std::vector<std::string> texts;
        for (int i = 0; i < TabCount(); ++i) texts.push_back(TabDocument(i)->displayName);
        return texts;
    }
    // Asks the tab control itself, so it can disagree with Current() if strip and document state
    // drift apart. TCM_GETCURSEL gives -1 when no tab is selected.
    int SelectedTab() { return int(SendMessageA(d.Child(IDC_DOCUMENT_TABS), TCM_GETCURSEL, 0, 0)); }
    // A box that was not shown gives an empty string, so a missing box fails the comparison
    // instead of reading past the end of the list.
    std::string BoxText(size_t i = 0) {
        return d.Boxes().Shown().size() > i ? d.Boxes().Shown()[i].text : std::string();
    }
    std::string Output() {
        HWND view = OutputView();
        return view ? EditorGetText(view) : std::string();
    }

    // Declared before the window so that it is destroyed after it: members go in reverse order,
    // and the folder outlives the documents opened from it.
    test::TempDir dir;
    MainWindowDriver d;
};

TEST_F(Documents_, OpenSelectsAnOpenTabByItsExactPathOnly) {
    std::string a = Make("a.hla", "a"), b = Make("b.txt", "b");
    ASSERT_NE(OpenDocument(a), nullptr);
    ASSERT_NE(OpenDocument(b), nullptr);
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"a.hla", "b.txt"}));
    EXPECT_EQ(d.Title(), "TESK -[" + b + "]");
    // Null here means that no new document was made, not that the open failed: the two checks
    // below show that the existing tab was selected. Callers cannot tell the two apart by the
    // result alone.
    EXPECT_EQ(OpenDocument(a), nullptr);
    EXPECT_EQ(SelectedTab(), 0);
    EXPECT_EQ(Current()->fullPath, a);
    // Another spelling of the same file is another document.
    std::string upper = a;
    // The path now ends in ".hlA". Windows finds the same file by that name, but the search among
    // open documents compares the characters exactly, so a third tab appears.
    upper.back() = 'A';
    EXPECT_NE(OpenDocument(upper), nullptr);
    EXPECT_EQ(TabCount(), 3);
    // A missing file: nothing, and nothing said.
    EXPECT_EQ(OpenDocument(dir.File("none.hla")), nullptr);
    // A folder is treated like a missing file. Both stay silent, unlike a file that exists but
    // cannot be read, which brings up a box in AnUnreadableFileOpensNoDocument.
    EXPECT_EQ(OpenDocument(dir.Path()), nullptr);
    EXPECT_TRUE(d.Boxes().Shown().empty());
    EXPECT_EQ(TabCount(), 3);
    // Types by extension, ignoring case; hex by the command.
    EXPECT_EQ(TabDocument(0)->fileType, FileType::HlaProgram);
    EXPECT_EQ(TabDocument(1)->fileType, FileType::Misc);
    // The explicit length is needed because the first byte is NUL: built from the bare literal,
    // the string would be empty.
    Document* hex = OpenDocumentAsHex(Make("c.bin", std::string("\0\1", 2)));
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(hex->fileType, FileType::Binary);
    EXPECT_TRUE(IsHexEditorWindow(EditorOf(*hex)));
}

TEST_F(Documents_, EveryByteSurvivesLoadAndSave) {
    const std::string bytes("line one\r\n\0nul\rlone cr\nlf\xff\x80 no final break", 44);
    std::string path = Make("bytes.txt", bytes);
    ASSERT_NE(OpenDocument(path), nullptr);
    EXPECT_EQ(Text(), bytes);
    // Nothing was typed, so the flag is set by hand to give the save a modified document. The last
    // check then shows that a successful save clears it.
    EditorSetModified(Editor(), true);
    ASSERT_TRUE(SaveDocument(*Current()));
    EXPECT_EQ(test::ReadFile(path), bytes);
    EXPECT_FALSE(EditorIsModified(Editor()));
}

TEST_F(Documents_, AnUnreadableFileOpensNoDocument) {
    std::string path = Make("held.hla", "held");
    // Held open by another program that shares nothing.
    FileHandle held(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    EXPECT_EQ(OpenDocument(path), nullptr);
    ASSERT_EQ(d.Boxes().Shown().size(), 1u);
    EXPECT_EQ(d.Boxes().Shown()[0].title, "File Open Failure");
    EXPECT_NE(BoxText().find(path), std::string::npos);
    EXPECT_EQ(TabCount(), 0);
    // The strip and the document list are separate, so both are checked: a failed load must not
    // leave a document without a tab.
    EXPECT_TRUE(Documents().items.empty());
}

TEST_F(Documents_, SaveAsNames) {
    // The name rules of Save As: a name without an extension gets ".hla", a final "." is dropped
    // and stands for no extension, and a name that has an extension is kept as it is.
    struct Case {
        std::string chosen;
        std::string written;
    } cases[] = {
        {dir.File("notes"), dir.File("notes.hla")},
        {dir.File("plain."), dir.File("plain")},
        {dir.File("kept.txt"), dir.File("kept.txt")},
    };
    for (const Case& c : cases) {
        // Each case starts from its own untitled document, so all three tabs remain afterwards and
        // the first can still be checked at the end.
        NewUntitledDocument();
        Type("text");
        SaveAsAnswer(c.chosen);
        ASSERT_TRUE(SaveDocumentAs(*Current())) << c.chosen;
        EXPECT_EQ(test::ReadFile(c.written), "text") << c.chosen;
        EXPECT_EQ(Current()->fullPath, c.written);
        EXPECT_EQ(Current()->displayName, FileNamePart(c.written));
        EXPECT_FALSE(EditorIsModified(Editor()));
        EXPECT_EQ(d.Title(), "TESK -[" + c.written + "]");
    }
    // The file type follows the name that was saved. The last case, kept.txt, is Misc, while the
    // first document became an HLA program by being saved as notes.hla.
    EXPECT_EQ(Current()->fileType, FileType::Misc);
    ASSERT_FALSE(d.Dialogs().save.requests.empty());
    const FileDialogRequest& r = d.Dialogs().save.requests.back();
    EXPECT_EQ(r.title, "Save File   : Default extension '.hla'   : End with '.' for no extension");
    // The dialog gets no default extension, so the ".hla" added to "notes" comes from the
    // program's own handling of the answer. An extension added by the dialog would get in the way
    // of the final "." rule.
    EXPECT_EQ(r.defaultExtension, "");
    EXPECT_EQ(r.filters.size(), 3u);
    EXPECT_EQ(TabDocument(0)->fileType, FileType::HlaProgram) << "notes.hla is an HLA source now";
}

TEST_F(Documents_, BackupsNumberedAcrossDocumentsHoldTheFileBeforeEachSave) {
    // With three backups the number in brackets runs 1, 2, 3 and then 1 again. One counter serves
    // all documents, and the file name is part of the copy's name, so the fourth save makes
    // [1]b.hla beside [1]a.hla.
    AppSettings().working.backups = 3;
    std::string temp = d.Home().File("temp");
    std::string a = Make("a.hla", "a0"), b = Make("b.hla", "b0");
    Document* da = OpenDocument(a);
    Document* db = OpenDocument(b);
    ASSERT_TRUE(da && db);
    // Save 1 to 5: a, b, a, b, a; each adds a character first.
    const char* expected[][2] = {
        {"[1]a.hla", "a0"}, {"[2]b.hla", "b0"}, {"[3]a.hla", "xa0"}, {"[1]b.hla", "xb0"}, {"[2]a.hla", "xxa0"},
    };
    // For a.hla the copies hold a0, xa0 and xxa0 after saves 1, 3 and 5, each one step behind the
    // file, which ends as xxxa0. For b.hla they hold b0 and xb0.
    for (int i = 0; i < 5; ++i) {
        Document* doc = i % 2 == 0 ? da : db;
        // Type works on the current document, so the one to be saved must be made current first.
        ActivateDocument(*doc);
        Type("x");
        ASSERT_TRUE(SaveDocument(*doc));
        EXPECT_EQ(test::ReadFile(temp + "\\" + expected[i][0]), expected[i][1]) << i;
    }
    EXPECT_EQ(test::ReadFile(a), "xxxa0");
}

TEST_F(Documents_, BackupCountStartsFromTheCopiesAlreadyThere) {
    AppSettings().working.backups = 3;
    std::string temp = d.Home().File("temp");
    // Copies 1 and 2 exist before the first save, so the next free number is 3. After that the
    // count wraps to 1 and replaces "old1", while [2]c.hla keeps its content.
    test::WriteFile(temp + "\\[1]c.hla", "old1");
    test::WriteFile(temp + "\\[2]c.hla", "old2");
    std::string c = Make("c.hla", "c0");
    ASSERT_NE(OpenDocument(c), nullptr);
    for (const char* copy : {"[3]c.hla", "[1]c.hla"}) {
        Type("x");
        ASSERT_TRUE(SaveDocument(*Current()));
        // The copies hold "c0" and then "xc0", so the test looks for the part they share. Neither
        // seeded text contains it, which proves that the copy was really written.
        EXPECT_NE(test::ReadFile(temp + "\\" + copy).find("c0"), std::string::npos) << copy;
    }
    EXPECT_EQ(test::ReadFile(temp + "\\[2]c.hla"), "old2");
    // No file yet: no copy.
    NewUntitledDocument();
    Type("new");
    SaveAsAnswer(dir.File("fresh.hla"));
    ASSERT_TRUE(SaveDocumentAs(*Current()));
    // The second save has a file to copy. Its copy gets number 2, straight after c.hla's 1, so the
    // first save of fresh.hla used up no number; otherwise this would be 3.
    EditorSetModified(Editor(), true);
    ASSERT_TRUE(SaveDocument(*Current()));
    EXPECT_EQ(test::ReadFile(temp + "\\[2]fresh.hla"), "new") << "the counter goes on from c.hla's";
}

TEST_F(Documents_, AFailedSaveLeavesTheFileAndTheDocumentModified) {
    struct Case {
        const char* name;
        int how; // 0 read-only, 1 folder gone, 2 held without sharing
    } cases[] = {{"ro.hla", 0}, {"gone\\f.hla", 1}, {"held.hla", 2}};
    for (const Case& c : cases) {
        // The folder has to exist for the file to be written and opened. It is removed again only
        // once the document is loaded.
        if (c.how == 1) CreateDirectoryAt(dir.File("gone"));
        std::string path = Make(c.name, "on disk\r\n");
        Document* doc = OpenDocument(path);
        ASSERT_NE(doc, nullptr) << c.name;
        Type("changed ");
        FileHandle held;
        // The obstacle is set up after the open and the edit, so that only the save can fail.
        if (c.how == 0) test::SetReadOnly(path, true);
        if (c.how == 1) {
            DeleteFileA(path.c_str());
            RemoveDirectoryA(dir.File("gone").c_str());
        }
        if (c.how == 2)
            held.reset(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        // Clears the record so that the single box counted below belongs to this save.
        d.Boxes().Clear();
        EXPECT_FALSE(SaveDocument(*doc)) << c.name;
        // The handle shares nothing, so it must be closed before the test can read the file back.
        // For the other two cases it is empty and this does nothing.
        held.reset();
        // In the folder case there is no file left to compare.
        if (c.how != 1) {
            EXPECT_EQ(test::ReadFile(path), "on disk\r\n") << c.name;
        }
        EXPECT_TRUE(EditorIsModified(EditorOf(*doc))) << c.name;
        ASSERT_EQ(d.Boxes().Shown().size(), 1u) << c.name;
        // rfind with position 0 can match only at the start, so this is a test for the prefix. The
        // next check wants the text to be longer than that prefix, which means a reason follows
        // the path.
        EXPECT_EQ(BoxText().rfind("Could not save file\r\n" + path + "\r\n", 0), 0u) << BoxText();
        EXPECT_GT(BoxText().size(), ("Could not save file\r\n" + path + "\r\n").size()) << "the reason";
        // Takes the attribute off again, since Windows refuses to delete a read-only file and the
        // temporary folder has to be removed.
        if (c.how == 0) test::SetReadOnly(path, false);
        // No *.tmp file may stay beside the document after a failed save.
        EXPECT_EQ(ListFiles(FolderPart(path), "*.tmp").size(), 0u) << c.name;
    }
}

TEST_F(Documents_, TheSaveQuestion) {
    // One row per button: Cancel keeps the tab and the file, No closes and drops the change, Yes
    // writes "xq" and closes.
    struct Case {
        int answer;
        bool kept;  // the tab stays
        bool saved; // the file has the change
    } cases[] = {{kAnswerCancel, true, false}, {kAnswerNo, false, false}, {kAnswerYes, false, true}};
    for (const Case& c : cases) {
        std::string path = Make("q.hla", "q");
        ASSERT_NE(OpenDocument(path), nullptr);
        Type("x");
        d.Boxes().Clear();
        // The answer is queued before the command because the question is asked and answered
        // inside it.
        d.Boxes().Answer(c.answer);
        d.Command(IDM_FILE_CLOSE);
        ASSERT_EQ(d.Boxes().Shown().size(), 1u);
        EXPECT_EQ(BoxText(), "Want to Save Changes to q.hla?");
        EXPECT_EQ(d.Boxes().Shown()[0].title, "TESK");
        // In a message box style the low byte holds the set of buttons and the icon. Masking
        // leaves higher flags, such as the default button, out of the comparison.
        EXPECT_EQ(d.Boxes().Shown()[0].style & 0xFF, kBoxYesNoCancel | kBoxIconQuestion);
        EXPECT_EQ(TabCount(), c.kept ? 1 : 0) << c.answer;
        EXPECT_EQ(test::ReadFile(path), c.saved ? "xq" : "q") << c.answer;
        // After Cancel the document is still open and modified. It has to go before the next row,
        // because opening a path that already has a tab gives null and the assertion at the top of
        // the loop would fail.
        if (c.kept) {
            EditorSetModified(Editor(), false);
            d.Command(IDM_FILE_CLOSE);
        }
        ASSERT_EQ(TabCount(), 0);
        EXPECT_TRUE(Documents().items.empty());
    }
    // An unchanged document closes without a question.
    ASSERT_NE(OpenDocument(Make("u.hla", "u")), nullptr);
    d.Boxes().Clear();
    d.Command(IDM_FILE_CLOSE);
    EXPECT_TRUE(d.Boxes().Shown().empty());
}

TEST_F(Documents_, AYesWhoseSaveFailsKeepsTheDocument) {
    std::string path = Make("ro.hla", "ro");
    ASSERT_NE(OpenDocument(path), nullptr);
    Type("x");
    test::SetReadOnly(path, true);
    // The answer is Yes, but the file is read-only. Closing after the failed save would lose the
    // typed text, so the tab has to stay.
    d.Boxes().Answer(kAnswerYes);
    d.Command(IDM_FILE_CLOSE);
    EXPECT_EQ(TabCount(), 1);
    // Untitled, Yes, then Save As cancelled: kept too.
    NewUntitledDocument();
    Type("y");
    d.Boxes().Answer(kAnswerYes);
    d.Command(IDM_FILE_CLOSE);
    EXPECT_EQ(TabCount(), 2);
    test::SetReadOnly(path, false);
    // Drops both changes, so no document is left that would raise the save question when the
    // window goes.
    for (Document* doc : {TabDocument(0), TabDocument(1)}) EditorSetModified(EditorOf(*doc), false);
}

TEST_F(Documents_, CloseAllAsksLastToFirstAndStopsAtCancel) {
    for (const char* n : {"1.hla", "2.hla", "3.hla"}) {
        ASSERT_NE(OpenDocument(Make(n, n)), nullptr);
        Type("x");
    }
    // The answers are used in order: No closes 3.hla, Cancel stops at 2.hla. 1.hla is not asked
    // about, and both it and 2.hla stay open.
    d.Boxes().Answer(kAnswerNo);
    d.Boxes().Answer(kAnswerCancel);
    d.Command(IDM_FILE_CLOSE_ALL);
    ASSERT_EQ(d.Boxes().Texts().size(), 2u);
    EXPECT_EQ(d.Boxes().Texts()[0], "Want to Save Changes to 3.hla?");
    EXPECT_EQ(d.Boxes().Texts()[1], "Want to Save Changes to 2.hla?");
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"1.hla", "2.hla"}));
    // Exit asks the same way; Cancel keeps the window.
    d.Boxes().Clear();
    d.Boxes().Answer(kAnswerCancel);
    SendMessageA(d.Window(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(d.Window()));
    EXPECT_EQ(TabCount(), 2);
    // Two documents are left and both are modified, so two answers are needed. With the last tab
    // gone the title is the bare program name.
    d.Boxes().Answer(kAnswerNo);
    d.Boxes().Answer(kAnswerNo);
    d.Command(IDM_FILE_CLOSE_ALL);
    EXPECT_EQ(TabCount(), 0);
    EXPECT_EQ(d.Title(), "TESK");
}

TEST_F(Documents_, TabRemovalPressesAndCtrlTab) {
    for (const char* n : {"t0.hla", "t1.hla", "t2.hla", "t3.hla"}) ASSERT_NE(OpenDocument(Make(n, n)), nullptr);
    // Closing index 1 of t0, t1, t2, t3 moves t2 into that index, and it becomes current. Then t3
    // is closed at index 2, nothing moves up into its place, and the choice falls back to index 1,
    // t2 again.
    ActivateDocument(*TabDocument(1));
    d.Command(IDM_FILE_CLOSE);
    // The tab now at the same index.
    EXPECT_EQ(Current()->displayName, "t2.hla");
    ActivateDocument(*TabDocument(2));
    d.Command(IDM_FILE_CLOSE);
    // The last one goes: the one before it.
    EXPECT_EQ(Current()->displayName, "t2.hla");
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"t0.hla", "t2.hla"}));
    d.Command(IDM_NEXT_TAB);
    EXPECT_EQ(Current()->displayName, "t0.hla") << "wraps to the first";
    d.Command(IDM_NEXT_TAB);
    EXPECT_EQ(Current()->displayName, "t2.hla");

    HWND tabs = d.Child(IDC_DOCUMENT_TABS);
    RECT r{};
    SendMessageA(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    // The middle of the first tab in the control's client coordinates, the form in which mouse
    // messages carry a position. It stays on t0 until that tab is closed below.
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageA(tabs, WM_RBUTTONDOWN, MK_RBUTTON, at);
    EXPECT_EQ(Current()->displayName, "t0.hla") << "a right press selects";
    EXPECT_EQ(SelectedTab(), 0);
    SendMessageA(tabs, WM_RBUTTONUP, 0, at);
    d.Pump();
    // Makes t2 current so that the middle press lands on a tab that is not. The press must close
    // t0 without making it the document that stays.
    ActivateDocument(*TabDocument(1));
    SendMessageA(tabs, WM_MBUTTONDOWN, MK_MBUTTON, at);
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"t2.hla"})) << "a middle press closes the tab pressed";
    EXPECT_EQ(Current()->displayName, "t2.hla");
    // Only the current editor is shown.
    EXPECT_TRUE(IsWindowVisible(Editor()));
}

// Moves a file's last-write time by seconds.
void SetWriteTime(const std::string& path, int seconds) {
    // Asks only for the right to write attributes and shares reading and writing, so the time can
    // be moved while others have the file open.
    FileHandle f(CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr));
    FILETIME t{};
    GetFileTime(f.get(), nullptr, nullptr, &t);
    // A FILETIME is two 32-bit halves. Joining them in one 64-bit number lets a carry or a borrow
    // pass from the low half to the high one.
    ULARGE_INTEGER v{{t.dwLowDateTime, t.dwHighDateTime}};
    // FILETIME counts steps of 100 nanoseconds, 10,000,000 to the second; -3600 thus takes off
    // 36,000,000,000 steps. The unsigned sum wraps, so adding a negative number subtracts
    // correctly.
    v.QuadPart += static_cast<long long>(seconds) * 10'000'000;
    t = {v.LowPart, v.HighPart};
    SetFileTime(f.get(), nullptr, nullptr, &t);
}

TEST_F(Documents_, ChangedOnDiskMarksTheTitleUntilSaved) {
    std::string a = Make("a.hla", "a"), b = Make("b.hla", "b");
    ASSERT_NE(OpenDocument(a), nullptr);
    ASSERT_NE(OpenDocument(b), nullptr);
    // The file put back from an archive: an older time than recorded counts too.
    Document* da = TabDocument(0);
    SetWriteTime(a, -3600);
    d.Boxes().Answer(kAnswerNo); // the reload question
    // b.hla was opened last and is current, so this is a real switch of tabs, and the switch is
    // what compares the file's time. The answer must be queued before it.
    ActivateDocument(*da);
    EXPECT_EQ(d.Title(), "TESK -[*" + a + "]");
    EXPECT_NE(Output().find("\r\n\r\nWarning: File has been modified externally\r\n"), std::string::npos);
    ASSERT_EQ(d.Boxes().Shown().size(), 1u);
    EXPECT_NE(BoxText().find("Reload"), std::string::npos);
    // Asked once per change.
    ActivateDocument(*TabDocument(1));
    ActivateDocument(*da);
    EXPECT_EQ(d.Boxes().Shown().size(), 1u);
    // After No the text in the editor is still the old one. Saving it makes the file the
    // document's own again, so the asterisk leaves the title.
    EditorSetModified(Editor(), true);
    ASSERT_TRUE(SaveDocument(*da));
    EXPECT_EQ(d.Title(), "TESK -[" + a + "]");
}

TEST_F(Documents_, ReloadAfterAnOutsideChangeIsOneUndoableStep) {
    std::string a = Make("a.hla", "one\r\ntwo\r\nthree\r\n");
    ASSERT_NE(OpenDocument(a), nullptr);
    GoToDocumentLine(*Current(), 2);
    test::WriteFile(a, "ONE\r\nTWO\r\nTHREE\r\nFOUR\r\n");
    SetWriteTime(a, 5); // the clock may not have moved on since the load
    d.Boxes().Answer(kAnswerYes);
    // The document is already current, so there is no switch of tabs to start the check and it is
    // called directly.
    CheckCurrentDocumentOnDisk();
    EXPECT_EQ(Text(), "ONE\r\nTWO\r\nTHREE\r\nFOUR\r\n");
    EXPECT_EQ(EditorLineFromChar(Editor(), EditorGetSelection(Editor()).cpMin), 2) << "the caret line stays";
    EXPECT_FALSE(EditorIsModified(Editor()));
    EXPECT_EQ(d.Title(), "TESK -[" + a + "]");
    // A single undo has to bring back the whole old text. A reload that cleared the text and
    // inserted the new one as two steps would stop halfway.
    EditorUndo(Editor());
    EXPECT_EQ(Text(), "one\r\ntwo\r\nthree\r\n");
}

TEST_F(Documents_, InsertFileKeepsANulByteAndUndoesInOneStep) {
    std::string insert = Make("ins.bin", std::string("A\0B", 3));
    ASSERT_NE(OpenDocument(Make("host.txt", "[]")), nullptr);
    // Puts the caret between the two brackets, so the result shows that the file goes in at the
    // caret and not at an end.
    EditorSetSelection(Editor(), 1, 1);
    d.AnswerOpen(insert);
    d.Command(IDM_FILE_INSERT);
    EXPECT_EQ(Text(), std::string("[A\0B]", 5));
    ASSERT_FALSE(d.Dialogs().open.requests.empty());
    EXPECT_EQ(d.Dialogs().open.requests.back().title, "Open File To Insert");
    EditorUndo(Editor());
    EXPECT_EQ(Text(), "[]");
}

TEST_F(Documents_, NewFileCommandsAndTemplates) {
    d.Command(IDM_FILE_NEW);
    d.Command(IDM_FILE_NEW);
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"Untitled", "Untitled"}));
    // Both new documents have "Untitled" as their path, so the search for an open path must not
    // turn the second command into a selection of the first tab.
    EXPECT_EQ(Current()->fullPath, "Untitled");
    EXPECT_EQ(Current()->fileType, FileType::Misc);
    std::string prog = dir.File("hello.hla");
    SaveAsAnswer(prog);
    d.Command(IDM_FILE_NEW_PROGRAM);
    ASSERT_EQ(Current()->fullPath, prog);
    // A reference into the recorded requests, read before a later command adds another; the checks
    // further down call back() again.
    const FileDialogRequest& r = d.Dialogs().save.requests.back();
    EXPECT_EQ(r.title, "New Program");
    EXPECT_EQ(r.defaultExtension, "hla");
    // The file is written from a template before it is shown, so disk and editor must hold the
    // same text, with the $(filename) placeholder filled in.
    std::string text = test::ReadFile(prog);
    EXPECT_EQ(Text(), text);
    EXPECT_EQ(text.find("$(filename)"), std::string::npos);
    // The file already open in a tab: selected, not written again.
    Type("edited ");
    ActivateDocument(*TabDocument(0));
    SaveAsAnswer(prog);
    // The chosen path is open with an unsaved edit. Writing the template again would leave tab and
    // file at odds, so only the tab is selected and the bytes on disk stay as they were.
    d.Command(IDM_FILE_NEW_PROGRAM);
    EXPECT_EQ(Current()->fullPath, prog);
    EXPECT_EQ(test::ReadFile(prog), text);
    EditorSetModified(Editor(), false);
    std::string unit = dir.File("fast.asm");
    SaveAsAnswer(unit);
    d.Command(IDM_FILE_NEW_ASM);
    EXPECT_EQ(d.Dialogs().save.requests.back().title, "New ASM source");
    EXPECT_EQ(d.Dialogs().save.requests.back().filters.front().label, "ASM unit (*.asm)");
    EXPECT_EQ(Current()->fullPath, unit);
    EXPECT_EQ(Current()->fileType, FileType::AsmProgram);
}

TEST_F(Documents_, OpenCommandsRememberTheFile) {
    std::string a = Make("r.hla", "r");
    d.AnswerOpen(a);
    d.Command(IDM_FILE_OPEN);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->fullPath, a);
    const FileDialogRequest& r = d.Dialogs().open.requests.back();
    EXPECT_EQ(r.title, "Open File");
    EXPECT_EQ(r.filters.front().pattern, "*.hla;*.hhf;*.asm;*.rc");
    std::string line;
    // The file just opened must be the first line of the section, so the newest entry stands at
    // index 0.
    ASSERT_TRUE(AppSettings().user.Store().GetLine("Recent Files", 0, line));
    EXPECT_EQ(line, a);
}

TEST_F(Documents_, StatesFollowTheCurrentDocument) {
    struct Row {
        unsigned id;
        bool withoutDocument;
        bool withDocument;
    } rows[] = {
        {IDM_BUILD_JOB, false, true}, {IDM_REBUILD_JOB, false, true}, {IDM_BUILD_PROJECT, false, true},
        {IDM_EDIT_CUT, false, false}, {IDM_FILE_SAVE, true, true},    {IDM_PROJECT_CLOSE, false, false},
    };
    for (const Row& r : rows) EXPECT_EQ(d.MenuItem(r.id).enabled, r.withoutDocument) << r.id;
    ASSERT_NE(OpenDocument(Make("s.hla", "s")), nullptr);
    for (const Row& r : rows) {
        EXPECT_EQ(d.MenuItem(r.id).enabled, r.withDocument) << r.id;
        // TB_GETSTATE gives -1 when the toolbar has no button for the id, so commands that are
        // only in the menu skip this check.
        if (SendMessageA(d.Child(IDC_TOOLBAR), TB_GETSTATE, r.id, 0) != -1) {
            EXPECT_EQ(d.ToolbarButtonEnabled(r.id), r.withDocument) << r.id;
        }
    }
    d.Command(IDM_FILE_CLOSE);
    for (const Row& r : rows) EXPECT_EQ(d.MenuItem(r.id).enabled, r.withoutDocument) << r.id << " closed";
}

} // namespace
} // namespace tesk

namespace tesk {
namespace {

TEST(DocumentsAcrossRuns, TheFreeFilesOfTheLastCloseOpenAgain) {
    test::TempDir dir;
    std::string a = dir.File("a.hla"), b = dir.File("b.txt"), gone = dir.File("gone.hla");
    for (const std::string& p : {a, b, gone}) test::WriteFile(p, "x");
    std::string ini;
    {
        MainWindowDriver d;
        ASSERT_TRUE(d.Started());
        for (const std::string& p : {a, gone, b}) ASSERT_NE(OpenDocument(p), nullptr);
        // An untitled document has no file to come back from. The second run expects two tabs, so
        // it must not be restored.
        NewUntitledDocument();
        // Index 1 is gone.hla, so the run ends with a current file that is deleted before the next
        // start.
        ActivateDocument(*TabDocument(1));
        AppSettings().user.SetRestoreProject(1);
        ASSERT_TRUE(d.Close());
        // Read after Close, which writes the session, and while the driver still exists, since the
        // file lies in its home folder.
        ini = test::ReadFile(d.Home().File("Data\\TESK.ini"));
    }
    EXPECT_NE(ini.find("[Last Files]\r\n" + a + "\r\n" + gone + "\r\n" + b + "\r\n"), std::string::npos) << ini;
    DeleteFileA(gone.c_str());
    DriverOptions options;
    options.userIni = ini;
    MainWindowDriver d(options);
    ASSERT_TRUE(d.Started());
    ASSERT_EQ(TabCount(), 2);
    EXPECT_EQ(TabDocument(0)->fullPath, a);
    EXPECT_EQ(TabDocument(1)->fullPath, b);
    // The current tab was gone.hla, which is skipped: the first tab stays current.
    EXPECT_EQ(Documents().current, TabDocument(1));
    // The missing file is reported in the output view, so a user learns why one tab did not
    // return.
    EXPECT_NE(EditorGetText(OutputView()).find("gone.hla"), std::string::npos);
}

TEST(DocumentsAcrossRuns, CommandLineFilesOpenInTabs) {
    test::TempDir dir;
    std::string a = dir.File("one.hla"), b = dir.File("two.hla");
    test::WriteFile(a, "1");
    test::WriteFile(b, "2");
    DriverOptions options;
    options.args = {a, b};
    MainWindowDriver d(options);
    ASSERT_TRUE(d.Started());
    EXPECT_EQ(TabCount(), 2);
    ASSERT_NE(Documents().current, nullptr);
    // Which of the two files is current is left open; the title has to name that one, and its
    // editor has to be visible.
    EXPECT_EQ(d.Title(), "TESK -[" + Documents().current->fullPath + "]");
    EXPECT_TRUE(IsWindowVisible(EditorOf(*Documents().current)));
    d.Screenshot("two_documents");
}

} // namespace
} // namespace tesk
