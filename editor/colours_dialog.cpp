/*
 * Runs the modal dialog for editor colours, keyword groups and themes. OnInit copies the settings
 * and keywords into a ColoursModel, and the controls then edit only that copy. Apply is the way
 * back: it stores the model, updates the settings and keywords, and reconfigures and repaints the
 * editors. OK, loading a theme and saving a theme all go through it, while deleting a theme
 * changes the user store at once. The lists are refilled from the model after each change, so
 * their indices can serve as indices into it.
 */
#include "editor/colours_dialog.h"

#include <cstring>
#include <string>
#include <vector>

#include "editor/colours_dialog_model.h"
#include "editor/documents.h"
#include "editor/themes.h"
#include "platform/common_dialogs.h"
#include "platform/editor_control.h"
#include "platform/handles.h"
#include "platform/hex_control.h"
#include "platform/message_box.h"
#include "platform/modal_dialogs.h"
#include "platform/window_thunk.h"
#include "project/document.h"
#include "resources/resource_ids.h"
#include "store/process_state.h"
#include "store/settings.h"

namespace tesk {

namespace {
constexpr UINT kRunObserver = WM_APP + 40;
constexpr int kWordFieldLimit = 63;
constexpr int kSwatchWidth = 25;
// The swatch ends 1 + 25 = 26 pixels from the item's left edge, which leaves a gap of 4 before the
// text.
constexpr int kTextLeft = 30;

class ColoursDialog {
public:
    LRESULT Handle(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
    void Detached() {}

    // Run by each Apply, also when a keyword file could not be written; it may be empty.
    std::function<void()> applied;

private:
    // Null until WM_INITDIALOG; Item and everything built on it need it.
    HWND hwnd = nullptr;
    // The working copy: Cancel simply leaves it behind, so edits made since the last Apply are
    // lost.
    ColoursModel model;

    HWND Item(int id) const { return GetDlgItem(hwnd, id); }
    void OnInit();
    void OnCommand(WORD id, WORD code);
    void OnDrawItem(const DRAWITEMSTRUCT& d);
    void FillColourLists();
    void FillThemes();
    void ShowGroup();
    void FillWords(int id, const std::vector<std::string>& words);
    std::vector<int> Selected(int id) const;
    void UpdateWordButtons();
    void Changed() { EnableWindow(Item(IDC_COL_APPLY), TRUE); }
    void ChooseColour(int listId);
    bool Apply();
    void ThemeTyped();
    void ThemeChosen();
    void LoadChosenTheme();
    void SaveTheme();
    void DeleteChosenTheme();
    int ChosenTheme(bool* user) const;
    std::string ThemeText() const;
};

// Rebuilds both colour lists. Each item's data is the whole colour word, which OnDrawItem paints
// from. ChooseColour uses the list index as the array index, so the items must stay in record
// order.
void ColoursDialog::FillColourLists() {
    HWND colours = Item(IDC_COL_COLOURS), groups = Item(IDC_COL_GROUPS);
    // Read before the reset, which clears the selection. With nothing selected the answer is -1,
    // and the first item is taken.
    int colourSel = std::max(0, int(SendMessageA(colours, LB_GETCURSEL, 0, 0)));
    int groupSel = model.group;
    SendMessageA(colours, LB_RESETCONTENT, 0, 0);
    SendMessageA(groups, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < kBasicColourWords; ++i) {
        LRESULT at = SendMessageA(colours, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kBasicColourNames[i]));
        SendMessageA(colours, LB_SETITEMDATA, at, LPARAM(model.basic[i]));
    }
    for (int i = 0; i < kKeywordGroupCount; ++i) {
        LRESULT at = SendMessageA(groups, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kKeywordGroupNames[i]));
        SendMessageA(groups, LB_SETITEMDATA, at, LPARAM(model.groups[i]));
    }
    SendMessageA(colours, LB_SETCURSEL, colourSel, 0);
    SendMessageA(groups, LB_SETCURSEL, groupSel, 0);
}

void ColoursDialog::FillThemes() {
    HWND box = Item(IDC_COL_THEMES);
    // CB_RESETCONTENT also empties the edit field, so the typed name is saved here and put back
    // after the refill.
    std::string typed = ThemeText();
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    const Settings& s = AppSettings();
    for (const ThemeEntry& t : ListThemes(s.user.Store(), s.system.Store())) {
        LRESULT at = SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.name.c_str()));
        // The mark tells ChosenTheme which store the theme belongs to: 1 for the user's, 0 for the
        // system's.
        SendMessageA(box, CB_SETITEMDATA, at, t.user ? 1 : 0);
    }
    SetWindowTextA(box, typed.c_str());
    // The refilled box has no chosen entry, so all three buttons wait for the next typing or
    // choice.
    EnableWindow(Item(IDC_COL_THEME_SAVE), FALSE);
    EnableWindow(Item(IDC_COL_THEME_LOAD), FALSE);
    EnableWindow(Item(IDC_COL_THEME_DELETE), FALSE);
}

void ColoursDialog::FillWords(int id, const std::vector<std::string>& words) {
    HWND list = Item(id);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& w : words) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// Shows the words and flags of model.group. CheckDlgButton sends no BN_CLICKED, so setting the
// boxes here is not taken for an edit.
void ColoursDialog::ShowGroup() {
    FillWords(IDC_COL_ACTIVE, model.words[std::size_t(model.group)]);
    uint32_t w = uint32_t(model.groups[model.group]);
    CheckDlgButton(hwnd, IDC_COL_BOLD, (w & kGroupBold) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd, IDC_COL_ITALIC, (w & kGroupItalic) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd, IDC_COL_RC_FILE, (w & kGroupResourceFile) ? BST_CHECKED : BST_UNCHECKED);
    UpdateWordButtons();
}

// The count is -1 on an error, which becomes an empty result. The indices go straight to the
// model, so a list must show its words in the model's order.
std::vector<int> ColoursDialog::Selected(int id) const {
    HWND list = Item(id);
    int n = int(SendMessageA(list, LB_GETSELCOUNT, 0, 0));
    std::vector<int> items(std::size_t(std::max(n, 0)));
    if (n > 0) SendMessageA(list, LB_GETSELITEMS, WPARAM(n), reinterpret_cast<LPARAM>(items.data()));
    return items;
}

void ColoursDialog::UpdateWordButtons() {
    const bool active = SendMessageA(Item(IDC_COL_ACTIVE), LB_GETSELCOUNT, 0, 0) > 0;
    const bool held = SendMessageA(Item(IDC_COL_ON_HOLD), LB_GETSELCOUNT, 0, 0) > 0;
    EnableWindow(Item(IDC_COL_TO_HOLD), active);
    EnableWindow(Item(IDC_COL_DELETE), active);
    EnableWindow(Item(IDC_COL_FROM_HOLD), held);
    EnableWindow(Item(IDC_COL_ADD), GetWindowTextLengthA(Item(IDC_COL_WORD)) > 0);
}

void ColoursDialog::OnInit() {
    const Settings& s = AppSettings();
    // Comes first, since all the filling below except that of the themes reads the model.
    model = ModelFromSettings(s.colors, s.groupColors, s.customColors, CurrentKeywords());
    FillColourLists();
    ShowGroup();
    FillWords(IDC_COL_ON_HOLD, model.onHold);
    SendMessageA(Item(IDC_COL_WORD), EM_LIMITTEXT, kWordFieldLimit, 0);
    EnableWindow(Item(IDC_COL_APPLY), FALSE);
    FillThemes();
    UpdateWordButtons();
}

// Changes one basic or group colour through the system's chooser. A double click on an empty list
// finds no selection and does nothing.
void ColoursDialog::ChooseColour(int listId) {
    HWND list = Item(listId);
    int i = int(SendMessageA(list, LB_GETCURSEL, 0, 0));
    if (i < 0) return;
    int32_t* word = listId == IDC_COL_COLOURS ? &model.basic[i] : &model.groups[i];
    ColourDialogRequest r;
    r.owner = hwnd;
    // Only the colour bits go to the chooser, and WithColour puts the flags back. A bold group's
    // word 0x01FF0000 is offered as 0x00FF0000, and choosing 0x0000FF00 stores 0x0100FF00.
    r.colour = uint32_t(*word) & kColourRgbMask;
    for (int k = 0; k < kCustomColourWords; ++k) r.custom[std::size_t(k)] = uint32_t(model.custom[k]);
    r.flags = kColourFullOpen;
    ColourDialogResult res = ShowColourDialog(r);
    // The chooser's custom colours change also when it is cancelled.
    for (int k = 0; k < kCustomColourWords; ++k) model.custom[k] = int32_t(res.custom[std::size_t(k)]);
    // After a cancel the custom colours stay in the model alone and reach the settings with the
    // next Apply or OK.
    if (!res.accepted) return;
    *word = int32_t(WithColour(uint32_t(*word), res.colour));
    // The item data is a copy of the word, so it must follow the model or the old swatch would be
    // painted.
    SendMessageA(list, LB_SETITEMDATA, i, LPARAM(*word));
    InvalidateRect(list, nullptr, TRUE);
    Changed();
}

// Makes the model take effect. A keyword file that can't be written does not stop the rest: the
// settings, keywords and editors are still updated. The result is then false and the Apply button
// stays enabled for another try.
bool ColoursDialog::Apply() {
    Settings& s = AppSettings();
    StoreResult stored = StoreModel(model, s.user.Store(), Process().home);
    for (const std::string& path : stored.failedFiles)
        WarningBox("Could not write the key words to\r\n" + path + "\r\nThe words stay in the dialog.");
    // The sizes come from the settings, so the model's arrays must have the same length and
    // element type.
    std::memcpy(s.colors, model.basic, sizeof s.colors);
    std::memcpy(s.groupColors, model.groups, sizeof s.groupColors);
    std::memcpy(s.customColors, model.custom, sizeof s.customColors);
    // The settings and keywords are in place before the editors are configured again below.
    SetCurrentKeywords(KeywordsOfModel(model));
    FillColourLists();
    ApplyColoursToEditors();
    if (applied) applied();
    EnableWindow(Item(IDC_COL_APPLY), stored.ok ? FALSE : TRUE);
    return stored.ok;
}

// The buffer has room for the terminating null; the resize then cuts it to the number of
// characters actually copied.
std::string ColoursDialog::ThemeText() const {
    HWND box = Item(IDC_COL_THEMES);
    std::string text(std::size_t(GetWindowTextLengthA(box)) + 1, '\0');
    text.resize(std::size_t(GetWindowTextA(box, text.data(), int(text.size()))));
    return text;
}

// Returns -1 when no list entry is chosen and then leaves *user alone, so callers set it to false
// beforehand.
int ColoursDialog::ChosenTheme(bool* user) const {
    HWND box = Item(IDC_COL_THEMES);
    int i = int(SendMessageA(box, CB_GETCURSEL, 0, 0));
    if (i >= 0 && user) *user = SendMessageA(box, CB_GETITEMDATA, i, 0) == 1;
    return i;
}

// A typed name need not belong to a listed theme, so it can only be saved; loading and deleting
// need an entry chosen from the list.
void ColoursDialog::ThemeTyped() {
    EnableWindow(Item(IDC_COL_THEME_SAVE), GetWindowTextLengthA(Item(IDC_COL_THEMES)) > 0);
    EnableWindow(Item(IDC_COL_THEME_LOAD), FALSE);
    EnableWindow(Item(IDC_COL_THEME_DELETE), FALSE);
}

// A theme from the system store can be loaded, but only the user's own can be deleted.
void ColoursDialog::ThemeChosen() {
    bool user = false;
    int i = ChosenTheme(&user);
    EnableWindow(Item(IDC_COL_THEME_SAVE), FALSE);
    EnableWindow(Item(IDC_COL_THEME_LOAD), i >= 0);
    EnableWindow(Item(IDC_COL_THEME_DELETE), i >= 0 && user);
}

void ColoursDialog::LoadChosenTheme() {
    bool user = false;
    int i = ChosenTheme(&user);
    if (i < 0) return;
    HWND box = Item(IDC_COL_THEMES);
    // The name is taken from the chosen entry, not from the edit field; the extra byte is for the
    // terminating null.
    std::string name(std::size_t(SendMessageA(box, CB_GETLBTEXTLEN, i, 0)) + 1, '\0');
    name.resize(std::size_t(std::max<LRESULT>(0, SendMessageA(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(name.data())))));
    const Settings& s = AppSettings();
    if (!LoadTheme(user ? s.user.Store() : s.system.Store(), name, model.basic, model.groups)) {
        WarningBox("The theme \"" + name + "\" is listed, but its section [" + ThemeSection(name) +
                   "] is missing.\r\nNothing was changed.");
        return;
    }
    FillColourLists();
    ShowGroup();
    // A loaded theme takes effect at once, together with any other edits waiting in the dialog, so
    // Cancel does not take it back.
    Apply();
}

void ColoursDialog::SaveTheme() {
    std::string name = ThemeText();
    // Checked before anything else, so a name that can't be used changes nothing.
    std::string problem = ThemeNameProblem(name);
    if (!problem.empty()) {
        WarningBox(problem);
        return;
    }
    // The colours being saved become the current ones first. The theme is saved even if Apply
    // could not write a keyword file.
    Apply();
    // The qualifier is needed because the member function of the same name hides the free one.
    tesk::SaveTheme(AppSettings().user.Store(), name, model.basic, model.groups);
    FillThemes();
}

void ColoursDialog::DeleteChosenTheme() {
    bool user = false;
    int i = ChosenTheme(&user);
    if (i < 0 || !user) return;
    HWND box = Item(IDC_COL_THEMES);
    std::string name(std::size_t(SendMessageA(box, CB_GETLBTEXTLEN, i, 0)) + 1, '\0');
    name.resize(std::size_t(std::max<LRESULT>(0, SendMessageA(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(name.data())))));
    DeleteTheme(AppSettings().user.Store(), name);
    // Emptied before the refill, because FillThemes puts back whatever the field holds and the
    // deleted name would return.
    SetWindowTextA(box, "");
    FillThemes();
}

// Cases that change the word lists break out to the shared refresh at the end; the others do their
// own updating and return.
void ColoursDialog::OnCommand(WORD id, WORD code) {
    switch (id) {
    case IDC_COL_COLOURS:
    case IDC_COL_GROUPS:
        if (code == LBN_DBLCLK) {
            ChooseColour(id);
        } else if (code == LBN_SELCHANGE && id == IDC_COL_GROUPS) {
            // Choosing the group already shown is ignored, as a refill would clear the selection
            // in its word list.
            int g = int(SendMessageA(Item(IDC_COL_GROUPS), LB_GETCURSEL, 0, 0));
            // The group left keeps its edits in the dialog; only Apply and OK store them.
            if (g >= 0 && g < kKeywordGroupCount && g != model.group) {
                model.group = g;
                ShowGroup();
            }
        }
        return;
    case IDC_COL_BOLD:
    case IDC_COL_ITALIC:
    case IDC_COL_RC_FILE: {
        if (code != BN_CLICKED) return;
        uint32_t flag = id == IDC_COL_BOLD ? kGroupBold : id == IDC_COL_ITALIC ? kGroupItalic : kGroupResourceFile;
        model.SetGroupFlag(flag, IsDlgButtonChecked(hwnd, id) == BST_CHECKED);
        // The flags share a word with the colour, so the item data is brought in line with the
        // model here too.
        SendMessageA(Item(IDC_COL_GROUPS), LB_SETITEMDATA, model.group, LPARAM(model.groups[model.group]));
        Changed();
        return;
    }
    case IDC_COL_ACTIVE:
    case IDC_COL_ON_HOLD:
        if (code == LBN_SELCHANGE) {
            UpdateWordButtons();
        } else if (code == LBN_DBLCLK) {
            HWND list = Item(id);
            // The list allows several selected items; the caret marks the one that was
            // double-clicked.
            int i = int(SendMessageA(list, LB_GETCARETINDEX, 0, 0));
            if (i < 0) return;
            std::string word(std::size_t(SendMessageA(list, LB_GETTEXTLEN, i, 0)) + 1, '\0');
            word.resize(std::size_t(std::max<LRESULT>(0, SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(word.data())))));
            // EM_LIMITTEXT restricts only what the user types, not text set by the program, so the
            // limit is applied here by hand.
            SetDlgItemTextA(hwnd, IDC_COL_WORD, word.substr(0, kWordFieldLimit).c_str());
        }
        return;
    case IDC_COL_TO_HOLD:
        model.MoveToHold(Selected(IDC_COL_ACTIVE));
        break;
    case IDC_COL_FROM_HOLD:
        model.MoveFromHold(Selected(IDC_COL_ON_HOLD));
        break;
    case IDC_COL_DELETE:
        model.DeleteWords(Selected(IDC_COL_ACTIVE));
        break;
    case IDC_COL_ADD: {
        // Room for the 63 characters the field accepts, the terminating null and one byte more.
        char field[kWordFieldLimit + 2] = {};
        GetDlgItemTextA(hwnd, IDC_COL_WORD, field, sizeof field);
        model.AddWords(field);
        SetDlgItemTextA(hwnd, IDC_COL_WORD, "");
        break;
    }
    case IDC_COL_WORD:
        if (code == EN_CHANGE) UpdateWordButtons();
        return;
    case IDC_COL_THEMES:
        if (code == CBN_EDITCHANGE) ThemeTyped();
        if (code == CBN_SELCHANGE) ThemeChosen();
        return;
    case IDC_COL_THEME_LOAD: LoadChosenTheme(); return;
    case IDC_COL_THEME_SAVE: SaveTheme(); return;
    case IDC_COL_THEME_DELETE: DeleteChosenTheme(); return;
    case IDC_COL_APPLY: Apply(); return;
    case IDOK:
        // A group file that could not be written keeps the dialog open with its words.
        if (Apply()) EndDialog(hwnd, IDOK);
        return;
    case IDCANCEL: EndDialog(hwnd, IDCANCEL); return;
    default: return;
    }
    // The word commands: both lists shown anew.
    ShowGroup();
    FillWords(IDC_COL_ON_HOLD, model.onHold);
    UpdateWordButtons();
    Changed();
}

void ColoursDialog::OnDrawItem(const DRAWITEMSTRUCT& d) {
    // An empty list box that has the focus sends -1: there is no item to draw.
    if (d.itemID == static_cast<UINT>(-1)) return;
    const bool selected = (d.itemState & ODS_SELECTED) != 0;
    FillRect(d.hDC, &d.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    RECT swatch{d.rcItem.left + 1, d.rcItem.top + 1, d.rcItem.left + 1 + kSwatchWidth, d.rcItem.bottom - 1};
    Brush fill(CreateSolidBrush(COLORREF(uint32_t(d.itemData) & kColourRgbMask)));
    FillRect(d.hDC, &swatch, fill.get());
    FrameRect(d.hDC, &swatch, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // LB_GETTEXT takes no buffer size, so a name added to the colour or group tables must stay
    // shorter than 64 characters.
    char text[64] = {};
    SendMessageA(d.hwndItem, LB_GETTEXT, d.itemID, reinterpret_cast<LPARAM>(text));
    SetBkMode(d.hDC, TRANSPARENT);
    SetTextColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT r = d.rcItem;
    r.left += kTextLeft;
    DrawTextA(d.hDC, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (d.itemState & ODS_FOCUS) DrawFocusRect(d.hDC, &d.rcItem);
}

LRESULT ColoursDialog::Handle(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        // Must be set before OnInit, which reaches the controls through it.
        hwnd = h;
        OnInit();
        // Posted rather than called, so the observer runs after the initialisation has returned.
        PostMessageA(hwnd, kRunObserver, 0, 0);
        return TRUE;
    case kRunObserver: ModalDialogShown(hwnd, IDD_COLOURS); return TRUE;
    case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_DRAWITEM: OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    default: return FALSE;
    }
}
} // namespace

// Configures all editors first, then repaints each open document's window. Documents without an
// editor are skipped, and binary ones need the hex control's own repaint.
void ApplyColoursToEditors() {
    ConfigureAllEditors();
    for (auto& d : Documents().items) {
        HWND e = EditorOf(*d);
        if (!e) continue;
        if (d->fileType == FileType::Binary)
            HexRepaint(e);
        else
            EditorRepaint(e);
    }
}

void RunColoursDialog(HWND owner, std::function<void()> applied) {
    // May live on the stack, since DialogBoxParamA returns only after the dialog has ended. Its
    // result is not needed, because Apply has already stored what was accepted.
    ColoursDialog dialog;
    dialog.applied = std::move(applied);
    DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_COLOURS), owner,
                    WindowThunk<ColoursDialog>::DialogProc, reinterpret_cast<LPARAM>(&dialog));
}

} // namespace tesk
