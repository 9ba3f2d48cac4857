/*
 * Cuts a template script into named sections, plans its run in memory and carries the finished
 * plan out on disk. Script keeps views into the caller's text, so that text must outlive it.
 * Planner runs [BUILD] against sets of folder and file names, puts paths through ScriptPathFault
 * and collects actions, which ApplyTemplatePlan replays in order. PreflightTemplate shares the
 * same parsing and expansion but looks through all sections without running them.
 */
#include "project/template_script.h"

#include <cstddef>
#include <functional>
#include <set>

#include "platform/file_system.h"
#include "project/disk_path.h"
#include "project/project_file.h"
#include "store/ini_store.h"
#include "store/process_state.h"
#include "store/text_buffer.h"

namespace tesk {
namespace {

// Counts nested #SECTION calls; the bodies of if and foreach keep the depth of the lines around
// them. A section that calls itself ends in an error instead of using up the stack.
constexpr int kMaxCallDepth = 32;
// One step is one line reached by RunLines, blank lines and comments included, summed over the
// whole run. Nested foreach loops multiply their work without adding to the call depth, so that
// limit alone would not hold them.
constexpr std::size_t kMaxSteps = 100000;
// 64 * 1048576 = 67108864 bytes, summed over planned file contents after expansion. A file planned
// twice counts twice.
constexpr std::size_t kMaxPlanBytes = 64u << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// Drops "\r" at both ends too, which IsBlank does not cover. The result is a view into s, not a
// copy.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Changes A to Z alone, whatever the locale; other bytes pass through. Macro names and the
// planner's path sets are compared in this form.
std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Section {
    // A section is Lines unless the line right after its header opens a block. Broken is a block
    // with no proper end: it can neither be run nor written as a file.
    enum class Body { Lines, Text, Binary, Broken } body = Body::Lines;
    std::vector<std::string_view> lines; // Lines
    std::string content;                 // Text (exact) or Binary (decoded)
};

// Sections by name, first header wins; headers count only at the start of a line and outside
// blocks, so a source that holds "[x]" cannot stand in for the section of file x.
class Script {
public:
    explicit Script(std::string_view text) { Parse(text); }

    // Names must match exactly, letter case included, unlike macro names. The pointer stays good
    // as long as the Script, whose sections do not change after the constructor.
    const Section* Find(std::string_view name) const {
        auto it = sections_.find(std::string(name));
        return it == sections_.end() ? nullptr : &it->second;
    }
    const std::map<std::string, Section>& All() const { return sections_; }

    // [MACROS] key=value lines, keys trimmed and compared ignoring case; first one wins.
    std::map<std::string, std::string> Macros() const {
        std::map<std::string, std::string> macros;
        const Section* s = Find("MACROS");
        if (!s || s->body != Section::Body::Lines) return macros;
        for (std::string_view line : s->lines) {
            // Splits at the first "=", so the value may hold more of them: "opt = a=b" gives the
            // key "opt" and the value "a=b".
            size_t eq = line.find('=');
            if (eq == std::string_view::npos) continue;
            std::string key = Lower(Trim(line.substr(0, eq)));
            if (!key.empty()) macros.emplace(key, std::string(Trim(line.substr(eq + 1))));
        }
        return macros;
    }

private:
    static bool StartsNoCase(std::string_view s, std::string_view p) {
        return StartsWithIgnoreCase(s, p);
    }

    void Parse(std::string_view text) {
        size_t pos = 0;
        Section* current = nullptr;
        bool firstLine = false;
        while (pos < text.size()) {
            size_t lf = text.find('\n', pos);
            size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
            std::string_view line = text.substr(pos, (lf == std::string_view::npos ? text.size() : lf) - pos);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            std::string_view trimmed = Trim(line);
            // Tests the untrimmed line for "[", so an indented "[x]" is an ordinary line, while
            // blanks after the "]" do no harm.
            if (!line.empty() && line[0] == '[' && trimmed.size() >= 2 && trimmed.back() == ']') {
                std::string name(trimmed.substr(1, trimmed.size() - 2));
                auto [it, added] = sections_.try_emplace(name);
                current = added ? &it->second : nullptr; // a repeated header: ignored
                firstLine = true;
                pos = next;
                continue;
            }
            if (current && firstLine) {
                // Cleared before the two tests, so a "<text>" or "<bin>" further down in a section
                // is just a line.
                firstLine = false;
                if (StartsNoCase(line, "<text>")) {
                    pos = ReadTextBlock(text, next, *current);
                    // Lines between the end of a block and the next header belong to no section
                    // and are dropped.
                    current = nullptr;
                    continue;
                }
                if (StartsNoCase(line, "<bin>")) {
                    // Goes on right behind the 5 characters of "<bin>", so hex digits may follow
                    // on the same line. ReadTextBlock starts on the next line instead.
                    pos = ReadBinBlock(text, pos + 5, *current);
                    current = nullptr;
                    continue;
                }
            }
            if (current) current->lines.push_back(line);
            pos = next;
        }
    }

    // From the line after "<text>" to the line break before a line starting "</text>"; returns
    // where scanning goes on (the line after it), or the start when there is none.
    static size_t ReadTextBlock(std::string_view text, size_t start, Section& s) {
        for (size_t p = start; p < text.size();) {
            size_t lf = text.find('\n', p);
            if (StartsNoCase(text.substr(p), "</text>")) {
                // The line break before "</text>" belongs to the marker, not to the contents:
                // "ab\r\n</text>" gives "ab", so a file that ends in a line break needs one more
                // before the marker. The end > start tests keep an empty block from reaching back
                // into the "<text>" line.
                size_t end = p;
                if (end > start && text[end - 1] == '\n') --end;
                if (end > start && text[end - 1] == '\r') --end;
                s.body = Section::Body::Text;
                s.content = std::string(text.substr(start, end - start));
                return lf == std::string_view::npos ? text.size() : lf + 1;
            }
            if (lf == std::string_view::npos) break;
            p = lf + 1;
        }
        // With no end marker, scanning resumes at the first line of the block, so headers after it
        // are still found.
        s.body = Section::Body::Broken;
        return start;
    }

    static size_t ReadBinBlock(std::string_view text, size_t start, Section& s) {
        std::string bytes;
        size_t p = start;
        while (p < text.size()) {
            char c = text[p];
            if (c == '\n') {
                // Tested right after a line feed, so an indented "</bin>" does not end the block;
                // its "<" then makes the block Broken.
                if (StartsNoCase(text.substr(p + 1), "</bin>")) {
                    s.body = Section::Body::Binary;
                    s.content = std::move(bytes);
                    size_t lf = text.find('\n', p + 1);
                    return lf == std::string_view::npos ? text.size() : lf + 1;
                }
                ++p;
            } else if (IsBlank(c) || c == '\r') {
                ++p;
            } else if (p + 1 < text.size() && HexDigit(c) >= 0 && HexDigit(text[p + 1]) >= 0) {
                // "4D" is 4 * 16 + 13 = 77. The two digits must stand side by side: a pair split
                // by a blank or a line break leaves the loop, and the block is Broken.
                bytes += static_cast<char>(HexDigit(c) * 16 + HexDigit(text[p + 1]));
                p += 2;
            } else {
                break;
            }
        }
        s.body = Section::Body::Broken;
        size_t lf = text.find('\n', start);
        return lf == std::string_view::npos ? text.size() : lf + 1;
    }

    // Map nodes stay where they are when others are added, so Parse can hold a pointer to the
    // current section.
    std::map<std::string, Section> sections_;
};

// A list value: entries split at commas outside double quotes, quotes dropped, blanks trimmed;
// empty entries are none.
std::vector<std::string> ListEntries(std::string_view value) {
    // The value a, "b,c",, d gives the three entries "a", "b,c" and "d". Trimming comes after the
    // quotes are gone, so blanks just inside quotes are lost too.
    std::vector<std::string> entries;
    std::string entry;
    bool quoted = false;
    auto finish = [&] {
        std::string_view t = Trim(entry);
        if (!t.empty()) entries.emplace_back(t);
        entry.clear();
    };
    for (char c : value) {
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) finish();
        else entry += c;
    }
    // The last entry has no comma behind it. After an unclosed quote, everything up to the end
    // lands in this one.
    finish();
    return entries;
}

// Blanks separate arguments; double quotes group and are dropped.
std::vector<std::string> Arguments(std::string_view line) {
    std::vector<std::string> args;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i == line.size()) break;
        std::string arg;
        bool quoted = false;
        for (; i < line.size(); ++i) {
            char c = line[i];
            if (c == '"') quoted = !quoted;
            else if (!quoted && IsBlank(c)) break;
            else arg += c;
        }
        // Pushed even when empty, so "" counts as an argument. A line with anything but blanks and
        // tabs therefore gives at least one, and callers may read args[0].
        args.push_back(arg);
    }
    return args;
}

// "$(" name ")" replaced by what lookup gives; unknown names stay as written. The result is not
// expanded again.
std::string Expand(std::string_view text,
                   const std::function<const std::string*(const std::string&)>& lookup) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find("$(", i);
        if (open == std::string_view::npos) break;
        size_t close = text.find(')', open + 2);
        if (close == std::string_view::npos) break;
        out.append(text.substr(i, open - i));
        // Lookup gets the name in lower case, so its keys must be lower case as well. With
        // filename set to "demo", "$(FileName).exe" becomes "demo.exe".
        const std::string* value = lookup(Lower(text.substr(open + 2, close - open - 2)));
        if (value) out += *value;
        else out.append(text.substr(open, close - open + 1));
        i = close + 1;
    }
    // Also takes over the tail from a "$(" that has no ")" behind it, unchanged.
    out.append(text.substr(i));
    return out;
}

// A line "<< word[: rest] >>" as its lower-case word and rest; no word for other lines.
struct Directive {
    std::string word;
    std::string_view rest;
};
Directive ParseDirective(std::string_view line) {
    Directive d;
    // At least four characters, so that "<<" and ">>" cannot overlap and the length below cannot
    // wrap round.
    if (line.size() < 4 || line.substr(0, 2) != "<<" || line.substr(line.size() - 2) != ">>")
        return d;
    std::string_view inner = Trim(line.substr(2, line.size() - 4));
    size_t end = 0;
    while (end < inner.size() && inner[end] != ':' && !IsBlank(inner[end])) ++end;
    d.word = Lower(inner.substr(0, end));
    std::string_view rest = inner.substr(end);
    // Trimmed before and after the colon, so "foreach: X", "foreach : X" and "foreach X" all give
    // the rest "X". The rest keeps its letter case and is a view into line.
    rest = Trim(rest);
    if (!rest.empty() && rest[0] == ':') rest = Trim(rest.substr(1));
    d.rest = rest;
    return d;
}

// "name[, flag ...]": the raw name (expanded later) and whether "keep" is among the flags.
std::pair<std::string, bool> CreateFileArguments(std::string_view rest) {
    size_t comma = rest.find(',');
    std::string name(Trim(rest.substr(0, comma)));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    bool keep = false;
    while (comma != std::string_view::npos) {
        // With no further comma, next is npos and the length computed from it is larger than what
        // is left; substr cuts it to the end. Flags other than "keep" are passed over.
        size_t next = rest.find(',', comma + 1);
        if (EqualsIgnoreCase(Trim(rest.substr(comma + 1, next - comma - 1)), "keep")) keep = true;
        comma = next;
    }
    return {name, keep};
}

// Control characters become "?", so text from a script cannot break up the message it is quoted
// in.
std::string Quoted(std::string_view s) {
    std::string r = "\"";
    for (char c : s) r += IsControl(c) ? '?' : c;
    return r + "\"";
}

// One separator throughout lets "a/b" and "a\\b" match as the same entry in the planner's sets,
// and lets mkdir look for "\\" alone.
std::string Slashed(std::string_view path) {
    std::string r(path);
    for (char& c : r)
        if (c == '/') c = '\\';
    return r;
}

std::string JoinRelative(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "\\" + name;
}

// Good for a single run: Run moves the plan out, and the counters, current folder and name sets
// are not reset. The Script is held by reference and must outlive it.
class Planner {
public:
    Planner(const Script& script, const std::map<std::string, std::string>& defines)
        : script_(script) {
        macros_ = script.Macros();
        // Keys go to lower case because Expand asks for them that way; Macros() has already done
        // it for the others.
        for (const auto& [k, v] : defines) defines_[Lower(k)] = v;
        // The empty path is the folder the run starts in, which is there before any mkdir.
        folders_.insert("");
    }

    TemplatePlan Run() {
        const Section* build = script_.Find("BUILD");
        if (!build || build->body != Section::Body::Lines) {
            Fail("the script has no [BUILD] section");
        } else {
            RunLines(build->lines, 0, build->lines.size(), 0);
        }
        plan_.ok = plan_.error.empty();
        // A failed run hands over no actions, so a half-made plan cannot be carried out by
        // mistake.
        if (!plan_.ok) plan_.actions.clear();
        return std::move(plan_);
    }

private:
    bool Failed() const { return !plan_.error.empty(); }
    void Fail(std::string why) {
        // The first failure wins; later ones, met while the nested calls unwind, do not replace
        // its message.
        if (!Failed()) plan_.error = std::move(why);
    }

    const std::string* Lookup(const std::string& name) const {
        // Outside a foreach item_ is null, so "$(%)" stays as written. Below, a define hides a
        // [MACROS] key of the same name.
        if (name == "%") return item_ ? item_ : nullptr;
        if (auto it = defines_.find(name); it != defines_.end()) return &it->second;
        if (auto it = macros_.find(name); it != macros_.end()) return &it->second;
        return nullptr;
    }
    std::string Expanded(std::string_view text) const {
        return Expand(text, [this](const std::string& n) { return Lookup(n); });
    }
    bool IsSet(std::string_view name) const {
        const std::string* v = Lookup(Lower(name));
        return v && !v->empty();
    }

    // The index of the line closing the block opened at begin (same depth), or end.
    size_t Closing(const std::vector<std::string_view>& lines, size_t begin, size_t end,
                   const char* open, const char* close, size_t* elseAt = nullptr) const {
        // Counts blocks of the same kind opened inside this one. For if, if, endif, else, endif
        // the depth goes 0, 1, 0; the else is met at 0 and noted, and the last endif is the one
        // returned. The caller must set *elseAt to end, which stands for "none yet".
        int depth = 0;
        for (size_t i = begin + 1; i < end; ++i) {
            Directive d = ParseDirective(Trim(lines[i]));
            if (d.word == open) ++depth;
            else if (d.word == close && depth-- == 0) return i;
            else if (elseAt && d.word == "else" && depth == 0 && *elseAt == end) *elseAt = i;
        }
        return end;
    }

    void RunLines(const std::vector<std::string_view>& lines, size_t begin, size_t end, int depth) {
        for (size_t i = begin; i < end && !Failed(); ++i) {
            if (++steps_ > kMaxSteps) return Fail("the script runs too many steps");
            std::string_view line = Trim(lines[i]);
            if (line.empty() || line[0] == ';') continue;
            if (line[0] == '#') {
                std::string name(Trim(line.substr(1)));
                const Section* s = script_.Find(name);
                if (!s || s->body != Section::Body::Lines)
                    return Fail("the script calls #" + name + ", which is not one of its sections");
                if (depth >= kMaxCallDepth) return Fail("the script calls its sections too deeply");
                // The called section shares all state with its caller: a cd in it stays in force
                // afterwards, and "$(%)" still gives the entry of the loop around the call.
                RunLines(s->lines, 0, s->lines.size(), depth + 1);
                continue;
            }
            Directive d = ParseDirective(line);
            if (d.word == "if") {
                size_t elseAt = end;
                size_t close = Closing(lines, i, end, "if", "endif", &elseAt);
                if (close == end) return Fail("an << if >> has no << endif >>");
                std::string_view cond = d.rest;
                bool negate = !cond.empty() && cond[0] == '!';
                if (negate) cond = Trim(cond.substr(1));
                // True for a set name without "!" and for an unset name with it; a macro with an
                // empty value counts as unset.
                bool holds = IsSet(cond) != negate;
                // Without an else, elseAt is still end, which lies past close, so the whole body
                // runs.
                if (holds) RunLines(lines, i + 1, elseAt < close ? elseAt : close, depth);
                else if (elseAt < close) RunLines(lines, elseAt + 1, close, depth);
                // The loop's ++i then steps over the endif itself.
                i = close;
            } else if (d.word == "foreach") {
                size_t close = Closing(lines, i, end, "foreach", "endfor");
                if (close == end) return Fail("a << foreach >> has no << endfor >>");
                // Looks in [MACROS] alone, so a define of the same name does not change the list.
                // An unknown list has no entries, and the body is skipped without an error.
                auto list = macros_.find(Lower(d.rest));
                std::vector<std::string> entries;
                if (list != macros_.end()) entries = ListEntries(list->second);
                // Kept for nested loops, where the outer entry must come back. It is put back
                // after a failure too, since item_ would otherwise point into entries after they
                // are gone.
                const std::string* outer = item_;
                for (const std::string& entry : entries) {
                    if (Failed()) break;
                    item_ = &entry;
                    RunLines(lines, i + 1, close, depth);
                }
                item_ = outer;
                i = close;
            } else if (d.word == "endif" || d.word == "endfor" || d.word == "else") {
                // Matched closing lines are jumped over, so one reached here has no opening line.
                // The second else of one if also lands here when its else branch runs.
                return Fail("<< " + d.word + " >> without its opening line");
            } else if (d.word == "error") {
                return Fail(Expanded(d.rest));
            } else if (d.word == "createfile") {
                auto [rawName, keep] = CreateFileArguments(d.rest);
                CreateFile(Expanded(rawName), keep);
            } else if (!d.word.empty()) {
                return Fail("the script uses << " + d.word + " >>, which is not run here");
            } else {
                Command(line);
            }
        }
    }

    // A path of the script inside the current folder, or empty (and the run failed).
    std::string Resolve(const std::string& arg, const char* what) {
        // Callers pass the path after expansion, so a ".." that comes out of a macro value is
        // refused as well.
        if (std::string_view fault = ScriptPathFault(arg); !fault.empty()) {
            if (!Failed()) plan_.pathRefused = true;
            Fail("the " + std::string(what) + " " + Quoted(arg) + " " + std::string(fault));
            return {};
        }
        // Relative to the current folder: after "cd src", "a.c" gives "src\\a.c".
        return JoinRelative(cwd_, Slashed(arg));
    }
    bool IsFolder(const std::string& p) const { return folders_.count(Lower(p)) != 0; }
    bool IsFile(const std::string& p) const { return files_.count(Lower(p)) != 0; }

    void Command(std::string_view line) {
        std::vector<std::string> args = Arguments(line);
        std::string verb = Lower(args[0]);
        // Expanded after splitting, so a macro value with blanks in it stays one argument. The
        // verb itself is not expanded.
        for (size_t k = 1; k < args.size(); ++k) args[k] = Expanded(args[k]);
        // Counts the verb too. An unquoted folder name with a blank in it gives mkdir three words
        // and stops the run.
        size_t want = verb == "rename" ? 3 : 2;
        if ((verb == "mkdir" || verb == "cd" || verb == "rename") && args.size() != want)
            return Fail(Quoted(line) + " needs " + std::to_string(want - 1) + " argument" +
                        (want == 3 ? "s" : ""));
        if (verb == "mkdir") {
            std::string path = Resolve(args[1], "folder");
            if (path.empty()) return;
            // Each missing level is made, so a folder list need not name the parents first.
            size_t from = cwd_.empty() ? 0 : cwd_.size() + 1;
            // With cwd_ "a" and path "a\\b\\c", from is 2: the first round takes "a\\b", the
            // second finds no separator and takes the whole path. Starting behind cwd_ skips
            // levels that were made before the cd.
            for (size_t sep = path.find('\\', from);; sep = path.find('\\', sep + 1)) {
                std::string level = path.substr(0, sep);
                if (IsFile(level)) return Fail("mkdir " + Quoted(level) + ": a file has that name");
                if (!IsFolder(level)) {
                    folders_.insert(Lower(level));
                    plan_.actions.push_back({TemplateAction::Kind::MakeFolder, level, {}, {}});
                }
                if (sep == std::string::npos) break;
            }
        } else if (verb == "cd") {
            std::string path = Resolve(args[1], "folder");
            if (path.empty()) return;
            // The plan does not look at the disk, so a folder counts here when a mkdir of this run
            // made it.
            if (!IsFolder(path)) return Fail("cd " + Quoted(args[1]) + ": no such folder was made");
            // Since ".." is refused, cd can only go deeper; a script cannot return to a folder
            // above.
            cwd_ = path;
        } else if (verb == "rename") {
            std::string from = Resolve(args[1], "file"), to = Resolve(args[2], "file");
            if (from.empty() || to.empty()) return;
            if (!IsFile(from)) return Fail("rename " + Quoted(args[1]) + ": no such file was made");
            if (IsFolder(to)) return Fail("rename to " + Quoted(args[2]) + ": a folder has that name");
            // Erase must come before insert: when a rename changes letter case alone, both keys
            // are equal, and the other order would lose the file.
            files_.erase(Lower(from));
            files_.insert(Lower(to));
            plan_.actions.push_back({TemplateAction::Kind::Rename, from, to, {}});
        } else {
            Fail("the script line " + Quoted(line) + " is not a command this run knows");
        }
    }

    void CreateFile(const std::string& name, bool keep) {
        std::string path = Resolve(name, "file");
        if (path.empty()) return;
        // The block is looked up by the name as the script gives it, without the current folder:
        // after "cd src", "a.c" is written to "src\\a.c" from section [a.c].
        const Section* s = script_.Find(name);
        if (!s || (s->body != Section::Body::Text && s->body != Section::Body::Binary))
            return Fail("CreateFile " + Quoted(name) +
                        ": the script has no text or binary block of that name");
        std::string folder = FolderPart(path);
        if (!IsFolder(folder)) return Fail("CreateFile " + Quoted(name) + ": its folder was not made");
        if (IsFolder(path)) return Fail("CreateFile " + Quoted(name) + ": a folder has that name");
        // Refers to files planned earlier in this run. Without "keep" a second write is planned
        // behind the first, and its contents are the ones that last.
        if (IsFile(path) && keep) return;
        // Binary contents are taken as they are, since a "$(" among their bytes is no macro.
        std::string data = s->body == Section::Body::Text ? Expanded(s->content) : s->content;
        planBytes_ += data.size();
        if (planBytes_ > kMaxPlanBytes) return Fail("the script makes too much data");
        files_.insert(Lower(path));
        plan_.actions.push_back({TemplateAction::Kind::WriteFile, path, {}, std::move(data)});
    }

    const Script& script_;
    std::map<std::string, std::string> macros_, defines_;
    // Points at an entry owned by the running foreach in RunLines; null outside any loop.
    const std::string* item_ = nullptr;
    std::string cwd_;
    std::set<std::string> folders_, files_; // lower case: the disk ignores letter case
    std::size_t steps_ = 0, planBytes_ = 0;
    TemplatePlan plan_;
};

} // namespace

std::string TemplateDescriptionText(const IniStore& script) {
    static constexpr const char* kKeys[][2] = {
        {"author", "Author"}, {"version", "Version"}, {"date", "Date"}};
    const std::string rule(37, '=');
    std::string out;
    for (const auto& key : kKeys) {
        std::string value;
        // A key that cannot be read leaves out its whole line. A version of 2 gives "Version", a
        // tab, ":2" and a line break.
        if (script.ReadString("Template", key[0], value))
            out += std::string(key[1]) + "\t:" + value + "\r\n";
    }
    out += rule + "\r\n\r\n";
    std::string description;
    if (script.ReadSectionText("Description", description)) out += description + "\r\n\r\n";
    out += rule;
    return out;
}

std::string_view ProjectNameFault(std::string_view name) {
    if (std::string_view fault = PlainNameFault(name); !fault.empty()) return fault;
    if (name.size() > kMaxPath) return "is longer than 300 characters";
    // Windows drops them, so the folder would not carry the name the project file has.
    if (name.back() == ' ' || name.back() == '.') return "ends in a blank or a dot";
    return {};
}

// The first fault found is the one told, as a phrase that callers put behind the quoted path. The
// views returned are string literals, so they stay valid.
std::string_view ScriptPathFault(std::string_view path) {
    if (path.empty()) return "is empty";
    if (path.size() > kMaxPath) return "is longer than 300 characters";
    for (char c : path)
        if (IsControl(c)) return "holds a control character";
    if (path[0] == '\\' || path[0] == '/') return "is absolute";
    if (path.find(':') != std::string_view::npos) return "names a drive or a stream";
    if (path.find_first_of("*?\"<>|") != std::string_view::npos)
        return "holds one of * ? \" < > |";
    size_t start = 0;
    // The "<=" gives a path that ends in a separator one more, empty part: for "a\\" start becomes
    // 2, the size, and the path is refused.
    while (start <= path.size()) {
        size_t sep = path.find_first_of("\\/", start);
        std::string_view part = path.substr(start, sep == std::string_view::npos ? sep : sep - start);
        // Windows drops trailing dots and blanks, so "..." and ". ." are ".." to it.
        size_t dots = 0;
        // An empty part is kept out here to get its own message below. A part of blanks alone
        // stays in with no dots and is reported as a "." part.
        bool onlyDots = !part.empty();
        for (char c : part) {
            if (c == '.') ++dots;
            else if (c != ' ') onlyDots = false;
        }
        if (onlyDots && dots >= 2) return "holds a .. part";
        if (onlyDots) return "holds a . part";
        if (part.empty()) return "has an empty part";
        if (part.back() == ' ' || part.back() == '.') return "has a part that ends in a blank or a dot";
        if (IsDeviceName(part)) return "names a device";
        if (sep == std::string_view::npos) break;
        start = sep + 1;
    }
    return {};
}

std::optional<std::string> PreflightTemplate(std::string_view text, std::string_view fileName) {
    Script script(text);
    const Section* build = script.Find("BUILD");
    if (!build || build->body != Section::Body::Lines) return "it has no [BUILD] section to run";
    std::map<std::string, std::string> macros = script.Macros();
    std::vector<std::string> entries;
    // Nothing marks which keys are lists, so all values are split and held to the path rules, even
    // one that no foreach uses.
    for (const auto& [key, value] : macros) {
        for (std::string& e : ListEntries(value)) {
            if (std::string_view fault = ScriptPathFault(e); !fault.empty())
                return "its [MACROS] entry " + key + " " + Quoted(e) + " " + std::string(fault);
            entries.push_back(std::move(e));
        }
    }
    std::string name(fileName);
    auto check = [&](const std::string& raw, const char* what) -> std::optional<std::string> {
        // The null item gives one round for a name without "$(%)".
        std::vector<const std::string*> items{nullptr};
        if (raw.find("$(%)") != std::string::npos) {
            items.clear();
            // Entries of all lists are tried, not just those of the loop around the line. With no
            // entries there is no round, and the name passes.
            for (const std::string& e : entries) items.push_back(&e);
        }
        for (const std::string* item : items) {
            std::string value = Expand(raw, [&](const std::string& n) -> const std::string* {
                if (n == "%") return item;
                // Comes before the [MACROS] keys, in the order Planner's Lookup uses for defines.
                if (n == "filename") return &name;
                auto it = macros.find(n);
                return it == macros.end() ? nullptr : &it->second;
            });
            if (std::string_view fault = ScriptPathFault(value); !fault.empty())
                return "its " + std::string(what) + " " + Quoted(value) + " " + std::string(fault);
        }
        return std::nullopt;
    };
    // Conditions and calls are ignored: a line in a branch or section that would not run is
    // checked too. Text and binary blocks have no lines here.
    for (const auto& [sectionName, section] : script.All()) {
        for (std::string_view raw : section.lines) {
            std::string_view line = Trim(raw);
            Directive d = ParseDirective(line);
            if (d.word == "createfile") {
                if (auto why = check(CreateFileArguments(d.rest).first, "CreateFile name")) return why;
                continue;
            }
            if (!d.word.empty() || line.empty()) continue;
            std::vector<std::string> args = Arguments(line);
            std::string verb = Lower(args[0]);
            if (verb != "mkdir" && verb != "cd" && verb != "rename") continue;
            // The number of arguments is not judged here; Command does that when the plan is made.
            for (size_t k = 1; k < args.size(); ++k) {
                std::string what = verb + " argument";
                if (auto why = check(args[k], what.c_str())) return why;
            }
        }
    }
    return std::nullopt;
}

TemplatePlan PlanTemplate(std::string_view text, const std::map<std::string, std::string>& defines) {
    Script script(text);
    return Planner(script, defines).Run();
}

std::string ApplyTemplatePlan(const TemplatePlan& plan, const std::string& folder) {
    if (!plan.ok) return plan.error;
    for (const TemplateAction& a : plan.actions) {
        std::string path = DiskPath(JoinPath(folder, a.path));
        switch (a.kind) {
        case TemplateAction::Kind::MakeFolder:
            // A folder that is already there is fine, so a plan may be applied over existing
            // folders.
            if (!DirectoryExists(path) && !CreateDirectoryAt(path))
                return "could not make the folder " + path;
            break;
        case TemplateAction::Kind::WriteFile:
            // The first failure ends the work; what earlier actions made stays on disk.
            if (!WriteFileReplacing(path, a.data)) return "could not write " + path;
            break;
        case TemplateAction::Kind::Rename:
            if (!MoveFileTo(path, DiskPath(JoinPath(folder, a.target))))
                return "could not rename " + path + " to " + a.target;
            break;
        }
    }
    return {};
}

} // namespace tesk
