// The Project panel in the real main window: the tree control's items, the mouse, the context
// menu and the changed-on-disk mark.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "app/output_view.h"
#include "editor/documents.h"
#include "platform/editor_control.h"
#include "platform/file_system.h"
#include "platform/popup_menu.h"
#include "project/panel_commands.h"
#include "project/project.h"
#include "project/project_panel.h"
#include "resources/resource_ids.h"
#include "tests/project/tree_fixture.h"
#include "tests/support/main_window_driver.h"

namespace tesk {
namespace {

using test::MainWindowDriver;

// Drives the project tree through tree-view messages and compares its labels, images, expansion
// and selection with the project and document records. The fixture writes a project to the
// driver's home, opens it and adds two documents from a separate folder; tests then find items by
// label, turn them into client points and send mouse messages there. Tests that rebuild the tree
// look items up again, by label, position or the record's treeItem, rather than reuse earlier
// handles.
HTREEITEM Next(HWND tree, HTREEITEM item, UINT how) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

struct ItemInfo {
    std::string text;
    int image = -1;
    int selectedImage = -1;
    bool expanded = false;
};

// Fetches everything in one TVM_GETITEMA call and copies the label into a string before the local
// buffer goes; a label is limited to 299 characters and the terminator.
ItemInfo Info(HWND tree, HTREEITEM item) {
    char buffer[300] = {};
    TVITEMA it{};
    it.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_HANDLE;
    it.hItem = item;
    it.pszText = buffer;
    it.cchTextMax = sizeof buffer;
    // Only the bits named here are asked for, so the state test below sees the expanded bit alone.
    it.stateMask = TVIS_EXPANDED;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    return {buffer, it.iImage, it.iSelectedImage, (it.state & TVIS_EXPANDED) != 0};
}

class ProjectPanel_ : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes gtest skip the test body, so tests can use tree without
    // checking it.
    void SetUp() override {
        ASSERT_TRUE(d.Started());
        tree = ProjectTreeWindow();
        ASSERT_NE(tree, nullptr);
    }
    // The context node is kept outside the fixture; it is cleared here while the driver, a member,
    // still exists.
    void TearDown() override { ClearContextNode(); }

    std::string Folder() const { return d.Home().File("Projects\\tree"); }

    void OpenFixture() {
        CreateDirectoryAt(Folder());
        // Both folders are made before the loop that writes the project's files beneath them.
        CreateDirectoryAt(Folder() + "\\src");
        for (const std::string& f : test::TreeProjectFiles()) test::WriteFile(Folder() + "\\" + f, "x\r\n");
        test::WriteFile(Folder() + "\\tree.hpr", test::kTreeProjectText);
        OpenProject(Folder() + "\\tree.hpr");
        ASSERT_TRUE(ProjectIsOpen());
        // Goes into the loaded project after tree.hpr was read, so a test that wants the tree to
        // reflect it calls RebuildProjectTree.
        CurrentProject().file.InsertLine(kHprJobs, 1, test::kTreeStrayLine);
        // These two lie in the temporary folder, outside the project's, so that documents that are
        // not project files are open as well, one of them as hex.
        test::WriteFile(dir.File("free.txt"), "f");
        test::WriteFile(dir.File("blob.bin"), "b");
        ASSERT_NE(OpenDocumentAsHex(dir.File("blob.bin")), nullptr);
        ASSERT_NE(OpenDocument(dir.File("free.txt")), nullptr);
    }

    // Depth first, as in the fixture's table; every item's two images must agree.
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        // A std::function because the lambda has to call itself by name.
        std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM first, int depth) {
            for (HTREEITEM i = first; i; i = Next(tree, i, TVGN_NEXT)) {
                ItemInfo info = Info(tree, i);
                EXPECT_EQ(info.image, info.selectedImage) << info.text;
                // Makes Rows fit only for a tree with nothing expanded; an open item is reported
                // as a failure.
                EXPECT_FALSE(info.expanded) << info.text;
                // Two blanks per level, then label and image: an item "x" at depth 2 with image 5
                // becomes four blanks and "x #5".
                out.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') + info.text + " #" +
                              std::to_string(info.image));
                walk(Next(tree, i, TVGN_CHILD), depth + 1);
            }
        };
        walk(Next(tree, nullptr, TVGN_ROOT), 0);
        return out;
    }

    // Depth first, so of several equal labels the topmost in the tree wins. Collapsed items are
    // found too, as the walk does not depend on what is visible.
    HTREEITEM Find(const std::string& text, HTREEITEM first = nullptr) {
        if (!first) first = Next(tree, nullptr, TVGN_ROOT);
        for (HTREEITEM i = first; i; i = Next(tree, i, TVGN_NEXT)) {
            std::string t = Info(tree, i).text;
            // A file marked as changed on disk is still found by its plain name.
            if (t == text || t == "* " + text) return i;
            // Recursing only with a real child matters: a null first means "start at the root",
            // and a leaf would restart the search without end.
            if (HTREEITEM c = Next(tree, i, TVGN_CHILD))
                if (HTREEITEM found = Find(text, c)) return found;
        }
        return nullptr;
    }

    // The centre of an item's label, in the tree's client pixels.
    POINT LabelCentre(HTREEITEM item) {
        // Expands the parents and scrolls if needed, since an item that is not visible has no
        // rectangle to return.
        SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
        RECT r{};
        // TVM_GETITEMRECT expects the item handle at the start of the same RECT that it then
        // overwrites with the result.
        std::memcpy(&r, &item, sizeof item);
        // TRUE asks for the label's rectangle alone, not the whole row; a label from 40 to 100
        // gives x = 70.
        SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // Sends the four messages Windows produces for a double click, the second press arriving as
    // WM_LBUTTONDBLCLK, then pumps so that posted work is done before the caller checks.
    void DoubleClick(HTREEITEM item) {
        POINT p = LabelCentre(item);
        LPARAM at = MAKELPARAM(p.x, p.y);
        SendMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(tree, WM_LBUTTONUP, 0, at);
        SendMessageA(tree, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageA(tree, WM_LBUTTONUP, 0, at);
        d.Pump();
    }

    // A right click as the mouse makes it: the pointer on the item, the button down and up.
    void RightClick(POINT client) {
        POINT screen = client;
        ClientToScreen(tree, &screen);
        // The real pointer is moved too, because the menu is expected at the pointer's screen
        // position; the messages themselves carry client coordinates.
        SetCursorPos(screen.x, screen.y);
        LPARAM at = MAKELPARAM(client.x, client.y);
        // Posted before the press is sent: the tree handles WM_RBUTTONDOWN in a message loop of
        // its own that waits for the release, which must already be in the queue.
        PostMessageA(tree, WM_RBUTTONUP, 0, at);
        SendMessageA(tree, WM_RBUTTONDOWN, MK_RBUTTON, at);
        d.Pump();
    }

    std::string Output() {
        HWND view = OutputView();
        // Without an output view the text is empty, so a search in it fails as an ordinary
        // expectation.
        return view ? EditorGetText(view) : std::string();
    }

    // Returns a pointer the document list still owns, or null if no document has that display
    // name.
    Document* Doc(const std::string& name) {
        for (auto& doc : Documents().items)
            if (doc->displayName == name) return doc.get();
        return nullptr;
    }

    // Declared before the driver, so destroyed after it: the main window is gone before the folder
    // of its open files.
    test::TempDir dir;
    MainWindowDriver d;
    HWND tree = nullptr;
};

TEST_F(ProjectPanel_, TreeShowsTheFixtureWithItsImagesNothingExpanded) {
    OpenFixture();
    RebuildProjectTree(); // with the stray line
    EXPECT_EQ(Rows(), test::TreeProjectRows());
    // Items remembered by their records.
    EXPECT_EQ(FindJob("app")->treeItem, Find("app"));
    EXPECT_EQ(Doc("zeta.hla")->treeItem, Find("zeta.hla"));
    // The panel in the side area when its tab is chosen.
    HWND tabs = d.Child(IDC_PANEL_TABS);
    // TabCtrl_SetCurSel does not send TCN_SELCHANGE, so the main window is given the notification
    // by hand to switch panels.
    TabCtrl_SetCurSel(tabs, 1);
    NMHDR n{tabs, static_cast<UINT_PTR>(IDC_PANEL_TABS), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(d.Window(), WM_NOTIFY, IDC_PANEL_TABS, reinterpret_cast<LPARAM>(&n));
    d.Pump();
    EXPECT_TRUE(IsWindowVisible(ProjectPanelWindow()));
    // Expanded only now, since Rows above requires a collapsed tree.
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Find("app")));
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Find("Sources")));
    d.Pump();
    d.Screenshot("project_panel");
    RECT panel{};
    GetWindowRect(ProjectPanelWindow(), &panel);
    EXPECT_GT(panel.right - panel.left, 50);
}

TEST_F(ProjectPanel_, RebuildKeepsExpandedItemsAndSelectionOfTheSameProject) {
    OpenFixture();
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Find("app")));
    // The second child of app, reached by position instead of by label.
    HTREEITEM includes = Next(tree, Next(tree, Find("app"), TVGN_CHILD), TVGN_NEXT);
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(includes));
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Find("alpha.hhf")));
    RebuildProjectTree();
    EXPECT_TRUE(Info(tree, Find("app")).expanded);
    // Walked to again, because the handle in includes was taken before the rebuild.
    EXPECT_TRUE(Info(tree, Next(tree, Next(tree, Find("app"), TVGN_CHILD), TVGN_NEXT)).expanded);
    EXPECT_FALSE(Info(tree, Find("kit")).expanded);
    EXPECT_EQ(Next(tree, nullptr, TVGN_CARET), Find("alpha.hhf"));
    // Opened afresh: nothing expanded.
    OpenProject(Folder() + "\\tree.hpr");
    // Reopening the same path counts as a new start, unlike a rebuild, so app is collapsed again.
    ASSERT_TRUE(ProjectIsOpen());
    EXPECT_FALSE(Info(tree, Find("app")).expanded);
}

TEST_F(ProjectPanel_, DoubleClickOpensAFileAndTheEmptyTargetSaysSo) {
    OpenFixture();
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Find("app")));
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Find("Sources")));
    DoubleClick(Find("util.hla"));
    EXPECT_EQ(PanelRememberedImage(), 8);
    ASSERT_NE(Documents().current, nullptr);
    EXPECT_EQ(Documents().current->displayName, "util.hla");
    // Counted with util.hla already open: the script adds one tab, and going back to util.hla adds
    // none.
    int tabs = TabCount();
    DoubleClick(Find("build")); // its script
    EXPECT_EQ(Documents().current->displayName, "make.trx");
    EXPECT_EQ(TabCount(), tabs + 1);
    DoubleClick(Find("util.hla")); // already in a tab: selected, no second one
    EXPECT_EQ(Documents().current->displayName, "util.hla");
    EXPECT_EQ(TabCount(), tabs + 1);
    DoubleClick(Find("pending"));
    EXPECT_NE(Output().find("No target file selected, add one using Project Manager\r"), std::string::npos);
    DoubleClick(Find("kit")); // a job: nothing
    // Neither the empty target nor the job has changed the current document.
    EXPECT_EQ(Documents().current->displayName, "util.hla");
}

TEST_F(ProjectPanel_, RightClickOnALabelShowsItsMenuAtThePointer) {
    OpenFixture();
    std::vector<std::string> texts;
    POINT shownAt{};
    int shown = 0;
    // Takes the place of showing the menu, and copies its position and labels into the test's
    // locals during the call.
    SetPopupMenuHandler([&](const PopupMenuRequest& r) {
        ++shown;
        shownAt = {r.x, r.y};
        EXPECT_EQ(r.owner, d.Window());
        HMENU m = static_cast<HMENU>(r.menu);
        // Keeps the labels of the latest menu only, while shown counts them all.
        texts.clear();
        for (int i = 0; i < GetMenuItemCount(m); ++i) {
            char t[64] = {};
            GetMenuStringA(m, i, t, sizeof t, MF_BYPOSITION);
            texts.push_back(t);
        }
        return 0u;
    });
    HTREEITEM app = Find("app");
    POINT p = LabelCentre(app);
    RightClick(p);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(texts, (std::vector<std::string>{"Project Manager", "Rebuild Job", "Run", "Run With Debug"}));
    POINT screen = p;
    ClientToScreen(tree, &screen);
    EXPECT_EQ(shownAt.x, screen.x);
    EXPECT_EQ(shownAt.y, screen.y);
    // The right click also selects the item and makes its job the context for menu commands.
    EXPECT_EQ(Next(tree, nullptr, TVGN_CARET), app);
    EXPECT_EQ(ContextJob(), FindJob("app"));

    // Right of the label, and on a group: no menu.
    RECT r{};
    std::memcpy(&r, &app, sizeof app);
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    // 40 pixels past the label's right edge, at the same height: still on the row, but off the
    // text.
    RightClick({r.right + 40, (r.top + r.bottom) / 2});
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(app));
    RightClick(LabelCentre(Find("Sources")));
    // Still the one menu from the first click, so neither of the last two showed any.
    EXPECT_EQ(shown, 1);
    // Removed while the locals it captured by reference still exist.
    SetPopupMenuHandler({});
}

TEST_F(ProjectPanel_, ChangedMarkAndReopenFile) {
    OpenFixture();
    Document* doc = Doc("notes.txt");
    ASSERT_NE(doc, nullptr);
    test::WriteFile(Folder() + "\\notes.txt", "changed elsewhere\r\n");
    doc->writeTime -= 1; // however coarse the clock, the disk's time is now the later one
    EXPECT_TRUE(RefreshFileItem(*doc));
    EXPECT_EQ(Info(tree, static_cast<HTREEITEM>(doc->treeItem)).text, "* notes.txt");
    // A rebuild keeps the mark.
    RebuildProjectTree();
    // Read through the record's treeItem, which must therefore refer to the rebuilt item.
    EXPECT_EQ(Info(tree, static_cast<HTREEITEM>(doc->treeItem)).text, "* notes.txt");
    // The reopen command works on the context node, set directly here in place of a right click.
    SetContextNode(nullptr, doc);
    d.Command(IDM_TREE_REOPEN);
    EXPECT_EQ(Info(tree, static_cast<HTREEITEM>(doc->treeItem)).text, "notes.txt");
    EXPECT_EQ(EditorGetText(EditorOf(*doc)), "changed elsewhere\r\n");
    // After the reopen the document matches the disk again, so a refresh finds nothing to mark.
    EXPECT_FALSE(RefreshFileItem(*doc));
}

} // namespace
} // namespace tesk
