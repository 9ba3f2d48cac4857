/*
 * Runs the Properties panel as one object behind one dialog, reached through gPanel; the free
 * functions at the end forward to it and do nothing while it is missing. A scope button, a new
 * view or a change of the records leads to Refresh, which asks the hooks for the documents and
 * fills the list box. Each item carries a bare pointer to its DeclarationRecord, so whoever frees
 * or rebuilds records must report it through PropertiesRecordsChanged or PropertiesRecordsGoing.
 * The stale flag keeps those pointers from being followed until Refresh has replaced them.
 */
#include "navigation/properties_panel.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/window_thunk.h"
#include "resources/resource_ids.h"
#include "store/settings.h"

namespace tesk {

namespace {

constexpr int kToolbarHeight = 28;
// The height given to a drop-down combo box includes its opened list. Closed, it has the 20 pixels
// between the toolbar (28) and kListTop (48).
constexpr int kViewDropHeight = 100;
constexpr int kListTop = 48;
constexpr int kImageSize = 16;
constexpr COLORREF kMaskColour = RGB(255, 0, 255);
// Posted: rebuild a stale list once the documents being destroyed are gone.
constexpr UINT kMsgRefreshStale = WM_APP + 1;

PropertiesPanelHooks gHooks;

class PropertiesPanel {
public:
    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Detached();

    void Refresh();
    void RecordsChanged();
    // Reads the panel's own style bit; unlike IsWindowVisible it does not ask whether the parent
    // windows are visible.
    bool Shown() const { return hwnd && (GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; }

    HWND hwnd = nullptr;
    HWND toolbar = nullptr;
    HWND view = nullptr;
    HWND list = nullptr;
    HIMAGELIST images = nullptr;
    int scope = 0;
    bool stale = false;
    // Members, not locals: the tooltip control reads the text after OnNotify has returned.
    char tooltip[64] = {};
    wchar_t wideTooltip[64] = {};

private:
    void OnInit();
    void OnSize();
    void OnCommand(WPARAM wParam, LPARAM lParam);
    void OnScopeButton(int id);
    void OnDoubleClick();
    LRESULT OnNotify(NMHDR* header);
    std::string ItemText(int index) const;
};

PropertiesPanel* gPanel = nullptr;
using Thunk = WindowThunk<PropertiesPanel>;

LRESULT PropertiesPanel::Handle(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // hwnd must be set before OnInit, which looks up the controls through it. FALSE keeps the
    // dialog manager from setting the focus.
    case WM_INITDIALOG: hwnd = h; OnInit(); return FALSE;
    case WM_SIZE: OnSize(); return TRUE;
    case WM_COMMAND: OnCommand(wParam, lParam); return TRUE;
    case WM_NOTIFY: {
        LRESULT r = OnNotify(reinterpret_cast<NMHDR*>(lParam));
        // A dialog procedure hands back the result of WM_NOTIFY this way; its own TRUE only says
        // that the message was handled.
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, r);
        return TRUE;
    }
    case WM_VKEYTOITEM:
        // Enter in the list jumps as a double click does; other keys keep their meaning.
        if (reinterpret_cast<HWND>(lParam) == list && LOWORD(wParam) == VK_RETURN) {
            OnDoubleClick();
            // -2 tells the list box that the key is dealt with, -1 asks for its default action.
            // This message is among the few whose result a dialog procedure returns directly.
            return -2;
        }
        return -1;
    case kMsgRefreshStale:
        // Another rebuild may have come first, and then there is nothing to do; a hidden panel
        // stays stale until it is shown.
        if (stale && Shown()) Refresh();
        return TRUE;
    case WM_SHOWWINDOW:
        // Shown() would not do here, as the message arrives before the window becomes visible.
        if (wParam && stale) Refresh();
        return FALSE;
    case WM_WINDOWPOSCHANGED: {
        // Shown by a position change (the layout's deferred moves) rather than ShowWindow.
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (pos && (pos->flags & SWP_SHOWWINDOW) && stale) Refresh();
        // FALSE leaves the message to the default handling, which sends the WM_SIZE that OnSize
        // depends on.
        return FALSE;
    }
    default: return FALSE;
    }
}

// Ends the object's life: nothing may touch its members afterwards. The toolbar does not free its
// image list, so that is done here, and with gPanel null the free functions find no panel.
void PropertiesPanel::Detached() {
    if (images) ImageList_Destroy(images);
    images = nullptr;
    if (gPanel == this) gPanel = nullptr;
    delete this;
}

void PropertiesPanel::OnInit() {
    toolbar = GetDlgItem(hwnd, IDC_PROPERTIES_TOOLBAR);
    view = GetDlgItem(hwnd, IDC_PROPERTIES_VIEW);
    list = GetDlgItem(hwnd, IDC_PROPERTIES_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);

    images = ImageList_Create(kImageSize, kImageSize, ILC_COLOR24 | ILC_MASK, kPropertyScopeCount, 0);
    if (HBITMAP strip = static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr),
                                                        MAKEINTRESOURCEA(IDB_PROPERTIES_SCOPES),
                                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))) {
        // The strip is cut into images by its width, 16 pixels each, so six scopes take 96. Pixels
        // in the mask colour become transparent. The images are copied, and the bitmap can go at
        // once.
        ImageList_AddMasked(images, strip, kMaskColour);
        DeleteObject(strip);
    }
    // Has to come before the buttons are added, since it tells the toolbar the size of the
    // structure.
    SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    TBBUTTON buttons[kPropertyScopeCount]{};
    // Image, command id and scope are the same number, so OnCommand and OnNotify use the id as a
    // scope directly.
    for (int i = 0; i < kPropertyScopeCount; ++i) {
        buttons[i].iBitmap = i;
        buttons[i].idCommand = i;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = BTNS_BUTTON;
    }
    SendMessageA(toolbar, TB_ADDBUTTONSA, kPropertyScopeCount, reinterpret_cast<LPARAM>(buttons));

    // Added in view order, so that the selected index is the view number; this needs a combo box
    // that does not sort.
    for (int i = 0; i < kPropertyViewCount; ++i)
        SendMessageA(view, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(PropertyViewName(i)));
    UserSettings& user = AppSettings().user;
    // A stored value outside the lists is taken, and written back, as 0.
    int stored = user.PropertyView();
    if (NormalisedPropertyView(stored) != stored) user.SetPropertyView(0);
    // Selecting by message sends no CBN_SELCHANGE, so nothing is rebuilt here.
    SendMessageA(view, CB_SETCURSEL, NormalisedPropertyView(stored), 0);
    stored = user.PropertyMode();
    scope = NormalisedPropertyScope(stored);
    if (scope != stored) user.SetPropertyMode(0);
    stale = true; // nothing listed yet
    OnSize();
}

void PropertiesPanel::OnSize() {
    RECT r{};
    GetClientRect(hwnd, &r);
    if (toolbar) MoveWindow(toolbar, 0, 0, r.right, kToolbarHeight, TRUE);
    if (view) MoveWindow(view, 0, kToolbarHeight, r.right, kViewDropHeight, TRUE);
    // A panel 30 pixels high would give the list a height of -18; it gets 0.
    if (list) MoveWindow(list, 0, kListTop, r.right, std::max<LONG>(r.bottom - kListTop, 0), TRUE);
}

void PropertiesPanel::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const HWND from = reinterpret_cast<HWND>(lParam);
    // Buttons 1 and 2 share their ids with IDOK and IDCANCEL: only the toolbar's count.
    if (from && from == toolbar) {
        if (id >= 0 && id < kPropertyScopeCount) OnScopeButton(id);
        return;
    }
    if (from && from == view && HIWORD(wParam) == CBN_SELCHANGE) {
        // Refresh reads the new choice from the combo box and stores it in the settings.
        Refresh();
        return;
    }
    if (from && from == list && HIWORD(wParam) == LBN_DBLCLK) OnDoubleClick();
}

// The scope is set before saving, so a rebuild set off by the hook already uses it. Refresh comes
// last and lists the tables as saving left them.
void PropertiesPanel::OnScopeButton(int id) {
    scope = id;
    AppSettings().user.SetPropertyMode(id);
    if (gHooks.saveModified) gHooks.saveModified();
    Refresh();
}

std::string PropertiesPanel::ItemText(int index) const {
    LRESULT n = SendMessageA(list, LB_GETTEXTLEN, index, 0);
    if (n == LB_ERR || n < 0) return {};
    // One byte more for the terminator that LB_GETTEXT writes; the resize below drops it again. A
    // failed call gives an empty string.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(s.data()));
    s.resize(n == LB_ERR || n < 0 ? 0 : static_cast<size_t>(n));
    return s;
}

void PropertiesPanel::OnDoubleClick() {
    int index = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    if (index < 0) return;
    if (stale) {
        // The records behind the entries may be gone: the same name, the same occurrence of
        // it, in the list made anew.
        const std::string name = ItemText(index);
        // With "a", "b", "b" and the last one selected, occurrence is 1: the search below passes
        // the first "b", counting down to 0, and stops at the second.
        int occurrence = 0;
        for (int i = 0; i < index; ++i)
            if (ItemText(i) == name) ++occurrence;
        Refresh();
        index = -1;
        const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count && index < 0; ++i)
            if (ItemText(i) == name && occurrence-- == 0) index = i;
        // The name is gone, or occurs fewer times than before: no jump.
        if (index < 0) return;
        SendMessageA(list, LB_SETCURSEL, index, 0);
    }
    LRESULT data = SendMessageA(list, LB_GETITEMDATA, index, 0);
    const auto* record = reinterpret_cast<const DeclarationRecord*>(data);
    if (data == LB_ERR || !record) return;
    if (gHooks.goToDeclaration) gHooks.goToDeclaration(*record);
    // The hook may have led to the panel's destruction, and this object's with it, so the list is
    // reached through gPanel, which Detached clears.
    if (gPanel && gPanel->list) InvalidateRect(gPanel->list, nullptr, TRUE);
}

LRESULT PropertiesPanel::OnNotify(NMHDR* header) {
    if (!header) return 0;
    // Both forms are answered, as the tooltip control may ask for ANSI or wide text.
    if (header->code == TTN_GETDISPINFOA || header->code == TTN_GETDISPINFOW) {
        const int id = static_cast<int>(header->idFrom);
        if (id < 0 || id >= kPropertyScopeCount) return 0;
        lstrcpynA(tooltip, PropertyScopeName(id), sizeof tooltip);
        if (header->code == TTN_GETDISPINFOW) {
            MultiByteToWideChar(CP_ACP, 0, tooltip, -1, wideTooltip, 64);
            reinterpret_cast<NMTTDISPINFOW*>(header)->lpszText = wideTooltip;
        } else {
            reinterpret_cast<NMTTDISPINFOA*>(header)->lpszText = tooltip;
        }
    }
    return 0;
}

void PropertiesPanel::Refresh() {
    stale = false;
    int viewIndex = static_cast<int>(SendMessageA(view, CB_GETCURSEL, 0, 0));
    // No selection reads as -1 and becomes view 0.
    viewIndex = NormalisedPropertyView(viewIndex);
    AppSettings().user.SetPropertyView(viewIndex);
    // This vector ends with the call; the item data points to records in the tables it refers to,
    // not into the vector.
    std::vector<DeclarationSource> documents;
    if (gHooks.documents) documents = gHooks.documents();
    const DocumentDeclarations* current = gHooks.current ? gHooks.current() : nullptr;
    std::vector<PropertiesEntry> entries = CollectPropertiesEntries(scope, viewIndex, documents, current);

    // Sorted here and appended with drawing off: a sorting list box inserting one by one
    // takes minutes for ten thousand names.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    // An entry that carries data is announced to the panel with WM_DELETEITEM as the list
    // empties, a costly message each: the data goes first.
    for (int i = 0, n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); i < n; ++i)
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // Room for the text with its terminators, "ab" and "c" making 5 bytes, is reserved up front to
    // avoid growing the list step by step.
    size_t bytes = 0;
    for (const PropertiesEntry& e : entries) bytes += e.name->size() + 1;
    SendMessageA(list, LB_INITSTORAGE, entries.size(), static_cast<LPARAM>(bytes));
    for (const PropertiesEntry& e : entries) {
        LRESULT i = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name->c_str()));
        // A negative result means that the item was not added, so there is none to attach the
        // record to.
        if (i >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(e.record));
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    // Turning drawing back on does not repaint what changed meanwhile.
    InvalidateRect(list, nullptr, TRUE);
}

void PropertiesPanel::RecordsChanged() {
    stale = true;
    if (Shown()) Refresh();
}

} // namespace

PropertiesPanelHooks& InstalledPropertiesPanelHooks() { return gHooks; }

HWND CreatePropertiesPanel(HWND main) {
    // A second call gives the existing window and ignores main.
    if (gPanel) return gPanel->hwnd;
    auto panel = std::make_unique<PropertiesPanel>();
    PropertiesPanel* raw = panel.get();
    // Set before the dialog is made, because its first messages are handled inside that call.
    gPanel = raw;
    HWND h = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_PROPERTIES), main,
                                Thunk::DialogProc, reinterpret_cast<LPARAM>(raw));
    if (!h) {
        gPanel = nullptr;
        return nullptr;
    }
    panel.release(); // the window owns it now; Detached deletes it
    return h;
}

HWND PropertiesPanelWindow() { return gPanel ? gPanel->hwnd : nullptr; }
HWND PropertiesToolbarWindow() { return gPanel ? gPanel->toolbar : nullptr; }
HWND PropertiesViewWindow() { return gPanel ? gPanel->view : nullptr; }
HWND PropertiesListWindow() { return gPanel ? gPanel->list : nullptr; }

void RefreshPropertiesList() {
    if (gPanel && gPanel->list) gPanel->Refresh();
}

void PropertiesRecordsChanged() {
    if (gPanel && gPanel->list) gPanel->RecordsChanged();
}

void PropertiesRecordsGoing() {
    if (!gPanel || !gPanel->list) return;
    gPanel->stale = true;
    // Several documents going at once post several messages; the first one handled by a shown
    // panel rebuilds the list, and the rest find it no longer stale.
    PostMessageA(gPanel->hwnd, kMsgRefreshStale, 0, 0);
}

void PropertiesCurrentDocumentChanged() {
    if (gPanel && gPanel->list && gPanel->scope != kPropertyScopeAll) gPanel->RecordsChanged();
}

bool PropertiesListStale() { return gPanel && gPanel->stale; }
int PropertiesScope() { return gPanel ? gPanel->scope : 0; }
int PropertiesView() {
    if (!gPanel || !gPanel->view) return 0;
    // The combo box itself holds the current view; the panel keeps no copy, unlike the scope.
    return NormalisedPropertyView(static_cast<int>(SendMessageA(gPanel->view, CB_GETCURSEL, 0, 0)));
}

} // namespace tesk
