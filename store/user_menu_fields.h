#pragma once
// The "User Menu" lines of the user settings: "text,command", fields split at runs of ",", a
// field in double or single quotes holding commas. Text only; the menu and the launch are in
// app/user_menu.
#include <string>
#include <string_view>
#include <vector>

namespace tesk {

inline constexpr char kUserMenuSection[] = "User Menu";
// Ids 1700-1799: more entries would run into the next range.
inline constexpr unsigned kUserMenuMaxEntries = 100;

// Fields of one line. Separators before the first field are skipped; a field whose first
// non-blank character is a quote runs to the matching quote (to the end without one), loses
// the quotes, and whatever follows up to the next "," is kept after it.
std::vector<std::string> SplitUserMenuLine(std::string_view line);

// The line for a menu text and a command, as SplitUserMenuLine reads it back: a field that
// holds a "," or starts with a quote, or is empty, goes in quotes (single ones when it holds a
// double quote).
std::string JoinUserMenuLine(std::string_view text, std::string_view command);

// Blanks and tabs removed at both ends.
std::string TrimBlanks(std::string_view text);

// What a user entry's command asks for, after trimming and macro expansion.
enum class UserCommandKind { None, OpenDocument, OpenHex, Run };
struct UserCommand {
    UserCommandKind kind = UserCommandKind::None;
    std::string target; // the file to open, or the command line
};
UserCommand ClassifyUserCommand(std::string_view expanded);

// A command with a folder part whose extension is not "exe" is a document: the program the
// system associates with it runs it. Folder and file name for that look-up.
bool NeedsAssociatedProgram(std::string_view command);
struct FolderAndName {
    std::string folder;
    std::string name;
};
FolderAndName SplitFolder(std::string_view path);

// The associated program's command line: the program (quoted when its path holds a blank, or
// "C:\Program Files\..." would run C:\Program.exe), a blank, the document in double quotes.
std::string AssociatedCommandLine(std::string_view program, std::string_view document);

// "&" doubled, so a menu shows the text as it is.
std::string MenuTextOf(std::string_view text);

} // namespace tesk
