/*
 * Shows jobs, groups and files as a tree and turns clicks and keys on it into actions. Items carry
 * Job or Document pointers; a selection stores the item's image and datum, and Activate later
 * decides by the image what to open. Rebuild discards the whole tree and makes it anew, so it
 * records expansion and selection by key, restores them afterwards and renews the item handles
 * kept in the records. A single panel exists at a time, reached through gPanel and owned by its
 * window.
 */
#include "project/project_panel.h"

#include <commctrl.h>

#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/append.h"
#include "platform/popup_menu.h"
#include "platform/window_thunk.h"
#include "project/panel_commands.h"
#include "project/project.h"
#include "project/project_hooks.h"
#include "project/project_tree.h"
#include "resources/resource_ids.h"

namespace tesk {

namespace {

// Posted to the panel: the focus goes to the main window after the tree's own handling.
constexpr UINT kMsgFocusMain = WM_APP + 1;
constexpr COLORREF kMaskColour = RGB(255, 0, 255);

class ProjectPanel {
public:
    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Detached();

    void Rebuild();
    bool Refresh(Document& doc);
    void Activate();

    HWND hwnd = nullptr;
    HWND main = nullptr;
    HWND tree = nullptr;
    HIMAGELIST images = nullptr;
    int rememberedImage = -1;
    void* rememberedDatum = nullptr;
    std::string shownProject; // the project the expanded items belong to

private:
    void OnInit();
    LRESULT OnNotify(NMHDR* header);
    void OnSize();
    void ShowMenuFor(HTREEITEM item, POINT screen);
    void OnRightClick();
    void OnKeyboardMenu();
    std::string KeyOf(HTREEITEM item) const;
};

// Set before the window is created and cleared in Detached. The free functions at the end test it,
// so they can be called when there is no panel.
ProjectPanel* gPanel = nullptr;
using Thunk = WindowThunk<ProjectPanel>;

// Gives 0 when the item cannot be read and then leaves image untouched, which is why the selection
// handler starts it at -1.
LPARAM DatumOf(HWND tree, HTREEITEM item, int* image = nullptr) {
    TVITEMA it{};
    it.mask = TVIF_PARAM | TVIF_IMAGE | TVIF_HANDLE;
    it.hItem = item;
    if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it))) return 0;
    if (image) *image = it.iImage;
    return it.lParam;
}

// An item datum is a Job or a Document; their first field tells which.
void SplitDatum(void* datum, Job*& job, Document*& doc) {
    job = nullptr;
    doc = nullptr;
    if (!datum) return;
    if (*static_cast<const RecordMarker*>(datum) == RecordMarker::Job)
        job = static_cast<Job*>(datum);
    else
        doc = static_cast<Document*>(datum);
}

// Text is cut at 511 characters, in the same way before and after a rebuild, so keys made from it
// still match.
std::string ItemText(HWND tree, HTREEITEM item) {
    char buffer[512] = {};
    TVITEMA it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = item;
    it.pszText = buffer;
    it.cchTextMax = sizeof buffer;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    return buffer;
}

HTREEITEM Parent(HWND tree, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)));
}

// Empty when no project is open, so two rebuilds in a row without a project also count as the same
// and keep the tree's state.
std::string ProjectKey() {
    if (!ProjectIsOpen()) return {};
    return CurrentProject().folder + "\\" + CurrentProject().fileName;
}

LRESULT ProjectPanel::Handle(HWND h, UINT msg, WPARAM, LPARAM lParam) {
    switch (msg) {
    // FALSE keeps the dialog manager from setting the default focus.
    case WM_INITDIALOG: hwnd = h; OnInit(); return FALSE;
    case WM_SIZE: OnSize(); return TRUE;
    case WM_NOTIFY: {
        LRESULT r = OnNotify(reinterpret_cast<NMHDR*>(lParam));
        // A dialog procedure's return value only says that the message was handled; the answer to
        // the tree has to go through DWLP_MSGRESULT. Without this the TRUE for NM_RCLICK would be
        // lost.
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, r);
        return TRUE;
    }
    case WM_CONTEXTMENU:
        // The tree's own right click was answered at NM_RCLICK; this is the keyboard's.
        if (lParam == -1) OnKeyboardMenu();
        return TRUE;
    case kMsgFocusMain:
        if (main && IsWindow(main)) SetFocus(main);
        return TRUE;
    default: return FALSE;
    }
}

// A tree control does not destroy the image list it was given, so that happens here. The deletion
// has to come last, since no member may be used after it.
void ProjectPanel::Detached() {
    if (images) ImageList_Destroy(images);
    images = nullptr;
    if (gPanel == this) gPanel = nullptr;
    delete this;
}

void ProjectPanel::OnInit() {
    tree = GetDlgItem(hwnd, IDC_PROJECT_TREE);
    images = ImageList_Create(16, 16, ILC_COLOR8 | ILC_MASK, kTreeImageCount, 0);
    if (HBITMAP strip = static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr),
                                                        MAKEINTRESOURCEA(IDB_PROJECT_IMAGES),
                                                        IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR))) {
        // Cuts the strip into images 16 pixels wide and makes the pixels of kMaskColour
        // transparent. The list keeps its own copy, so the bitmap can be deleted at once.
        ImageList_AddMasked(images, strip, kMaskColour);
        DeleteObject(strip);
    }
    SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    OnSize();
}

void ProjectPanel::OnSize() {
    RECT r{};
    GetClientRect(hwnd, &r);
    if (tree) MoveWindow(tree, 0, 0, r.right, r.bottom, TRUE);
}

LRESULT ProjectPanel::OnNotify(NMHDR* header) {
    if (!header || header->hwndFrom != tree) return 0;
    switch (header->code) {
    // Either form can arrive, depending on whether the parent takes ANSI or Unicode notifications.
    // Only hItem is read, and it has the same place in both structures.
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW: {
        auto* nm = reinterpret_cast<NMTREEVIEWA*>(header);
        rememberedImage = -1;
        rememberedDatum = nullptr;
        if (nm->itemNew.hItem) {
            int image = -1;
            rememberedDatum = reinterpret_cast<void*>(DatumOf(tree, nm->itemNew.hItem, &image));
            rememberedImage = image;
        }
        return 0;
    }
    case NM_DBLCLK:
        Activate();
        return 0;
    case TVN_KEYDOWN: {
        auto* key = reinterpret_cast<NMTVKEYDOWN*>(header);
        if (key->wVKey == VK_RETURN) Activate();
        if (key->wVKey == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000)) OnKeyboardMenu();
        return 0;
    }
    case NM_RCLICK:
        OnRightClick();
        return TRUE; // no WM_CONTEXTMENU after it
    default: return 0;
    }
}

// Works on what the last selection left and does not ask the tree again. The image chooses the
// case and the datum supplies the document; a target image without a document prints a hint
// instead. The focus message is posted in every case, even when nothing was opened.
void ProjectPanel::Activate() {
    Job* job = nullptr;
    Document* doc = nullptr;
    SplitDatum(rememberedDatum, job, doc);
    ProjectHooks& h = InstalledProjectHooks();
    switch (rememberedImage) {
    case kImageText:
    case kImageResource:
    case kImageEntry:
    case kImageUnit:
    case kImageBinary:
        if (doc && h.showDocumentTab) h.showDocumentTab(*doc);
        break;
    case kImageTargetQueued:
    case kImageTargetHeld:
        if (!doc)
            Append("No target file selected, add one using Project Manager\r\n");
        else if (h.showDocumentTab)
            h.showDocumentTab(*doc);
        break;
    default: break;
    }
    PostMessageA(hwnd, kMsgFocusMain, 0, 0);
}

// Selecting first makes the highlighted and the remembered item agree with the one the menu is
// for. An item with neither a job nor a document gets no menu. The context node is set before the
// entries are asked for and the menu is shown.
void ProjectPanel::ShowMenuFor(HTREEITEM item, POINT screen) {
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    Job* job = nullptr;
    Document* doc = nullptr;
    SplitDatum(reinterpret_cast<void*>(DatumOf(tree, item)), job, doc);
    if (!job && !doc) return;
    SetContextNode(job, doc);
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    for (const MenuEntry& e : ContextMenuEntries(job, doc))
        AppendMenuA(menu, MF_STRING, e.id, e.text);
    ShowPopupMenu(menu, screen.x, screen.y, main);
    DestroyMenu(menu);
}

void ProjectPanel::OnRightClick() {
    TVHITTESTINFO hit{};
    GetCursorPos(&hit.pt);
    // ScreenToClient converts in place, so the screen position for the menu is saved first.
    POINT screen = hit.pt;
    ScreenToClient(tree, &hit.pt);
    HTREEITEM item =
        reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // Only on the label or the icon: not the indent, the button or the space right of it.
    if (!item || !(hit.flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON))) return;
    ShowMenuFor(item, screen);
}

// Opens the menu at the lower left corner of the selected item's label, as there is no mouse
// position to go by. TVM_GETITEMRECT fails for an item inside a collapsed branch, and then no menu
// appears.
void ProjectPanel::OnKeyboardMenu() {
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item) return;
    RECT r{};
    std::memcpy(&r, &item, sizeof item); // the message takes the item in the rectangle
    if (!SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) return;
    POINT at{r.left, r.bottom};
    ClientToScreen(tree, &at);
    ShowMenuFor(item, at);
}

// Items are found again after a rebuild by their job and group names.
std::string ProjectPanel::KeyOf(HTREEITEM item) const {
    std::string key;
    for (HTREEITEM i = item; i; i = Parent(tree, i)) key = ItemText(tree, i) + "\n" + key;
    LPARAM datum = DatumOf(tree, item);
    Job* job = nullptr;
    Document* doc = nullptr;
    SplitDatum(reinterpret_cast<void*>(datum), job, doc);
    // A file item's text carries its mark; its record is the same across the rebuild.
    if (doc) key = "doc:" + std::to_string(reinterpret_cast<uintptr_t>(doc));
    return key;
}

// Works in a fixed order: record the old state, empty the tree, insert the new rows, restore the
// state. Redrawing is off meanwhile, so the steps in between are not painted.
void ProjectPanel::Rebuild() {
    SendMessageA(tree, WM_SETREDRAW, FALSE, 0);
    // What was expanded and selected, by name, when the same project is shown again.
    std::unordered_set<std::string> expanded;
    std::string selected;
    const std::string project = ProjectKey();
    if (project == shownProject) {
        std::vector<HTREEITEM> stack;
        auto first = [&](HTREEITEM parent) {
            return reinterpret_cast<HTREEITEM>(SendMessageA(
                tree, TVM_GETNEXTITEM, parent ? TVGN_CHILD : TVGN_ROOT, reinterpret_cast<LPARAM>(parent)));
        };
        // Walks the whole tree without recursion, the stack holding siblings still to visit. For A
        // with children A1 and A2 and a sibling B, it pushes B at A, goes to A1 and A2, then pops
        // B. Collapsed branches are walked too, so expanded items inside them are remembered.
        for (HTREEITEM i = first(nullptr); i;) {
            TVITEMA it{};
            it.mask = TVIF_STATE | TVIF_HANDLE;
            it.hItem = i;
            it.stateMask = TVIS_EXPANDED;
            SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
            if (it.state & TVIS_EXPANDED) expanded.insert(KeyOf(i));
            HTREEITEM child = first(i);
            HTREEITEM next = reinterpret_cast<HTREEITEM>(
                SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(i)));
            if (child) {
                if (next) stack.push_back(next);
                i = child;
            } else if (next) {
                i = next;
            } else if (!stack.empty()) {
                i = stack.back();
                stack.pop_back();
            } else {
                i = nullptr;
            }
        }
        if (HTREEITEM sel = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)))
            selected = KeyOf(sel);
    }
    shownProject = project;

    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    // Cleared after the deletion, because removing items can itself raise a selection change that
    // would fill these again.
    rememberedImage = -1;
    rememberedDatum = nullptr;
    ClearContextNode();
    // The old handles went with their items. A record that gets no row this time must not keep
    // one, as Refresh would pass it to the tree.
    if (ProjectIsOpen())
        for (auto& job : CurrentProject().jobs) job->treeItem = nullptr;
    for (auto& doc : Documents().items) doc->treeItem = nullptr;

    std::vector<TreeRow> rows = ProjectTreeRows();
    std::vector<HTREEITEM> items(rows.size(), nullptr);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TreeRow& row = rows[i];
        // The text is the file item's own from the start: the refresh the rebuild ends with
        // would set the same.
        std::string text = row.text;
        // A row with an owner keeps its own text even when its datum is a document, and further
        // down its handle goes to the owner instead of that document.
        if (row.document && !row.owner) {
            FileItemState s = FileItemText(*row.document);
            if (s.applies) text = s.text;
        }
        void* datum = row.job ? static_cast<void*>(row.job) : static_cast<void*>(row.document);
        TVINSERTSTRUCTA ins{};
        // row.parent is an index into the same rows, so a parent has to come before its children:
        // the handle of a later row is still null, and the child would land at the root.
        ins.hParent = row.parent >= 0 ? items[static_cast<std::size_t>(row.parent)] : TVI_ROOT;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
        ins.item.pszText = text.data();
        ins.item.iImage = ins.item.iSelectedImage = row.image;
        ins.item.lParam = reinterpret_cast<LPARAM>(datum);
        items[i] = reinterpret_cast<HTREEITEM>(
            SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
        if (row.owner) row.owner->treeItem = items[i];
        else if (row.document) row.document->treeItem = items[i];
    }
    // A second pass is needed because an item can be expanded only once its children exist.
    // Selecting an item also raises the selection notification, which fills the remembered image
    // and datum again.
    if (!expanded.empty() || !selected.empty()) {
        for (HTREEITEM item : items) {
            if (!item) continue;
            std::string key = KeyOf(item);
            if (expanded.count(key))
                SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
            if (!selected.empty() && key == selected) {
                SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
                // Cleared so that a later item with the same key does not take the selection over.
                selected.clear();
            }
        }
    }
    SendMessageA(tree, WM_SETREDRAW, TRUE, 0);
    // Turning redraw back on does not paint what changed meanwhile, so the whole tree is
    // invalidated.
    InvalidateRect(tree, nullptr, TRUE);
}

// The mark is returned even when the document has no item in the tree. When the text does not
// apply, the item is left alone and the result is false.
bool ProjectPanel::Refresh(Document& doc) {
    FileItemState s = FileItemText(doc);
    if (!s.applies) return false;
    if (doc.treeItem) {
        TVITEMA it{};
        it.mask = TVIF_TEXT | TVIF_HANDLE;
        it.hItem = static_cast<HTREEITEM>(doc.treeItem);
        it.pszText = s.text.data();
        SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    }
    return s.changed;
}

} // namespace

HWND CreateProjectPanel(HWND main) {
    if (gPanel) return gPanel->hwnd;
    auto panel = std::make_unique<ProjectPanel>();
    panel->main = main;
    ProjectPanel* raw = panel.get();
    // Set early because messages such as WM_INITDIALOG arrive before CreateDialogParamA returns; a
    // failed creation takes it back.
    gPanel = raw;
    HWND h = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_PROJECT_PANEL), main,
                                Thunk::DialogProc, reinterpret_cast<LPARAM>(raw));
    if (!h) {
        gPanel = nullptr;
        return nullptr;
    }
    panel.release(); // the window owns it now; Detached deletes it
    RebuildProjectTree();
    return h;
}

HWND ProjectPanelWindow() { return gPanel ? gPanel->hwnd : nullptr; }
HWND ProjectTreeWindow() { return gPanel ? gPanel->tree : nullptr; }

void RebuildProjectTree() {
    if (gPanel && gPanel->tree) gPanel->Rebuild();
}

bool RefreshFileItem(Document& doc) {
    if (gPanel && gPanel->tree) return gPanel->Refresh(doc);
    // Without a panel the mark is worked out from the document alone, so callers still get an
    // answer.
    return FileItemText(doc).changed;
}

void RefreshAllFileItems() {
    for (auto& doc : Documents().items) RefreshFileItem(*doc);
}

int PanelRememberedImage() { return gPanel ? gPanel->rememberedImage : -1; }
void* PanelRememberedDatum() { return gPanel ? gPanel->rememberedDatum : nullptr; }
void ActivateRememberedItem() {
    if (gPanel) gPanel->Activate();
}

} // namespace tesk
