#include "navigation/scanner.h"

#include <utility>

#include "navigation/dependencies.h"
#include "navigation/keywords.h"
#include "navigation/token_reader.h"
#include "platform/file_system.h"

namespace tesk {

DocumentDeclarations::DocumentDeclarations() {
    declarations.reserve(32);
    externals.reserve(16);
}

void DocumentDeclarations::Clear() {
    declarations.clear();
    externals.clear();
    dependencies.clear();
}

namespace {

const DeclarationRecord* FindIn(const DeclarationTable& table, std::string_view name) {
    auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') c |= 0x20;
        if (c != static_cast<unsigned char>(lower[i])) return false;
    }
    return true;
}

std::function<void()>& RefreshHook() {
    static std::function<void()> hook;
    return hook;
}

// How declaration text is tidied. A section's text is the source bytes as they stand; routine
// and macro parameter texts lose their line breaks and are trimmed.
enum TextRule : unsigned {
    kAsWritten = 0,
    kRemoveBreaks = 1u,
    kTabsToSpaces = 2u,
    kTrim = 4u,
};

// Skims one document's text: a keyword-driven pass over the tokens, not a parse.
class DeclarationScanner {
public:
    DeclarationScanner(const ScanTarget& document, std::string_view text,
                       const ScanContext& context)
        : out_(*document.declarations), source_(text),
          includes_(context.autoDependency && (document.fileType == file_type::kHlaProgram ||
                                               document.fileType == file_type::kHlaUnit)),
          dependencies_(out_.dependencies, context.documents) {
        reader_.Reset(text);
    }

    void Run(int fileType) {
        if (fileType == file_type::kAsmProgram || fileType == file_type::kAsmUnit)
            LabelScan();
        else
            HlaScan();
    }

private:
    // The reader's state before a token, so that a token can be read again. The last
    // identifier needs no saving: whatever reads a token again also reads it again before it
    // looks at the last identifier.
    struct Mark {
        std::size_t position;
        uint32_t line;
        uint16_t recent;
    };

    // Every field is stored and loaded whole, once per token: this runs for every token of
    // the file, and a load that spans several smaller stores stalls.
    uint8_t Next() {
        before_.position = reader_.Position();
        before_.line = reader_.Line();
        before_.recent = recent_;
        uint8_t t = reader_.NextToken();
        if (t <= token::kWord) {
            if (t == token::kWord) {
                if (!reader_.TokenIsString()) {
                    lastStart_ = reader_.TokenStart();
                    lastEnd_ = reader_.Position();
                }
            } else {
                stopped_ = true;
            }
        }
        recent_ = static_cast<uint16_t>((recent_ << 8) | t);
        return t;
    }

    void Restore(const Mark& m) {
        reader_.SetPosition(m.position, m.line);
        recent_ = m.recent;
    }

    std::string_view LastIdentifier() const {
        return source_.substr(lastStart_, lastEnd_ - lastStart_);
    }
    void ForgetLastIdentifier() { lastStart_ = lastEnd_ = 0; }

    // Puts the last token back, unless it ended the scan.
    void Rewind() {
        if (!stopped_) Restore(before_);
    }

    bool IsIdentifier(uint8_t t) const { return t == token::kWord && !reader_.TokenIsString(); }

    // "type" right after "(" is a type coercion, "(type word x)", not a type section.
    bool IsCoercion() const { return recent_ == ((token::kOpenParen << 8) | keyword::kType); }

    bool IsIncludeWord(uint8_t t) const {
        if (t == keyword::kInclude || t == keyword::kIncludeonce) return true;
        // Directives are not case-sensitive in HLA ("#includeOnce"); a missed include would
        // leave a stale build.
        return IsIdentifier(t) && (EqualsIgnoringCase(reader_.Text(), "include") ||
                                   EqualsIgnoringCase(reader_.Text(), "includeonce"));
    }

    void SkipTo(uint8_t code) {
        while (!stopped_ && Next() != code) {
        }
    }

    // After an opening token: to the matching closing one.
    void SkipNested(uint8_t open, uint8_t close) {
        int depth = 1;
        while (!stopped_) {
            uint8_t t = Next();
            if (t == open) {
                ++depth;
            } else if (t == close && --depth == 0) {
                return;
            }
        }
    }

    // The new record for name, or nullptr when the name has one already (the first wins).
    // Callers fill in the text afterwards, so that a name seen again costs no text.
    DeclarationRecord* Record(DeclarationTable& table, std::string_view name,
                              DeclarationKind kind, uint32_t line) {
        if (name.empty()) return nullptr;
        auto [it, inserted] = table.try_emplace(std::string(name));
        if (!inserted) return nullptr;
        it->second.kind = kind;
        it->second.document = &out_;
        it->second.line = line;
        return &it->second;
    }

    bool IsRecorded(std::string_view name) const { return FindIn(out_.declarations, name); }

    std::string Text(std::size_t from, std::size_t to, unsigned rule) const {
        char text[kDeclarationTextLimit];
        std::size_t n = 0;
        if (to > source_.size()) to = source_.size();
        for (std::size_t i = from; i < to && n < kDeclarationTextLimit; ++i) {
            char c = source_[i];
            if ((c == '\r' || c == '\n') && (rule & kRemoveBreaks)) continue;
            if (c == '\t' && (rule & kTabsToSpaces)) c = ' ';
            if ((rule & kTrim) && n == 0 && (c == ' ' || c == '\t')) continue;
            text[n++] = c;
        }
        if (rule & kTrim)
            while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) --n;
        return std::string(text, n);
    }

    // A run of "@word ... ;" after a declaration: true when one of them is external or forward.
    bool ReadAttributes() {
        bool external = false;
        while (!stopped_) {
            if (Next() != token::kAt) {
                Rewind();
                break;
            }
            uint8_t word = Next();
            if (word == keyword::kExternal || word == keyword::kForward) external = true;
            if (word != token::kSemicolon) SkipTo(token::kSemicolon);
        }
        return external;
    }

    void HlaScan() {
        while (!stopped_) {
            uint8_t t = Next();
            switch (t) {
            case keyword::kProgram:
                if (IsIdentifier(Next())) programName_ = reader_.Text();
                break;
            case keyword::kUnit:
                Next();
                break;
            case keyword::kBegin:
                Begin();
                break;
            case keyword::kProcedure:
            case keyword::kIterator:
            case keyword::kMethod:
                RoutineHeader();
                break;
            case keyword::kStatic:
                DeclarationSection(DeclarationKind::Static);
                break;
            case keyword::kConst:
                DeclarationSection(DeclarationKind::Const);
                break;
            case keyword::kStorage:
                DeclarationSection(DeclarationKind::Storage);
                break;
            case keyword::kReadonly:
                DeclarationSection(DeclarationKind::Readonly);
                break;
            case keyword::kVar:
                DeclarationSection(DeclarationKind::Var);
                break;
            case keyword::kVal:
                DeclarationSection(DeclarationKind::Val);
                break;
            case keyword::kType:
                if (!IsCoercion()) DeclarationSection(DeclarationKind::Type);
                break;
            case token::kHash: {
                uint8_t word = Next();
                if (word == keyword::kMacro)
                    MacroHeader();
                else if (IsIncludeWord(word))
                    IncludeDirective();
                break;
            }
            default:
                break;
            }
        }
    }

    void Begin() {
        uint8_t t = Next();
        if (IsIdentifier(t) && !programName_.empty() && reader_.Text() == programName_)
            Record(out_.declarations, kJobMainName, DeclarationKind::MainEntry, reader_.Line());
        if (!stopped_) LabelScan();
    }

    // Labels of a begin block, or of a whole assembler file. Most of a source's tokens pass
    // here, so the reader is called directly and what Next keeps for every token (the last
    // identifier, the last two codes, the place before the token) is kept only as needed:
    // nothing here reads a token again, and the codes are right again when this returns.
    void LabelScan() {
        int depth = 1;
        ForgetLastIdentifier();
        uint8_t last = static_cast<uint8_t>(recent_), beforeLast = static_cast<uint8_t>(recent_ >> 8);
        while (!stopped_) {
            const uint8_t t = reader_.NextToken();
            beforeLast = last;
            last = t;
            if (t == token::kWord) {
                if (!reader_.TokenIsString()) {
                    lastStart_ = reader_.TokenStart();
                    lastEnd_ = reader_.Position();
                }
            } else if (t == keyword::kBegin) {
                ++depth;
            } else if (t == keyword::kEnd) {
                if (--depth == 0) break;
            } else if (t == token::kColon) {
                Record(out_.declarations, LastIdentifier(), DeclarationKind::Label,
                       reader_.Line());
                ForgetLastIdentifier();
            } else if (t < token::kWord) {
                stopped_ = true;
            }
        }
        recent_ = static_cast<uint16_t>((beforeLast << 8) | last);
    }

    static bool EndsSection(uint8_t t) {
        switch (t) {
        case keyword::kProcedure:
        case keyword::kIterator:
        case keyword::kMethod:
        case keyword::kBegin:
        case keyword::kStatic:
        case keyword::kConst:
        case keyword::kStorage:
        case keyword::kReadonly:
        case keyword::kType:
        case keyword::kVar:
        case keyword::kVal:
            return true;
        default:
            return false;
        }
    }

    // static, const, storage, readonly, var, val and type sections: until a token that starts
    // something else, which the HLA scan then reads again.
    void DeclarationSection(DeclarationKind kind) {
        ForgetLastIdentifier();
        while (!stopped_) {
            uint8_t t = Next();
            if (t == token::kColon) {
                if (kind == DeclarationKind::Type)
                    TypeDeclaration();
                else
                    Declaration(kind);
            } else if (t == token::kHash) {
                Mark hash = before_;
                uint8_t word = Next();
                if (stopped_) return;
                if (IsIncludeWord(word)) {
                    IncludeDirective();
                } else {
                    Restore(hash);
                    return;
                }
            } else if (EndsSection(t) && !IsCoercion()) {
                Rewind();
                return;
            }
        }
    }

    // At ":" in a section other than type: the last identifier with the text up to the ";"
    // that ends the declaration (one inside a parameter list does not).
    void Declaration(DeclarationKind kind) {
        std::string_view name = LastIdentifier();
        ForgetLastIdentifier();
        uint32_t line = reader_.Line();
        std::size_t from = reader_.TokenStart();
        int depth = 0;
        while (!stopped_) {
            uint8_t t = Next();
            if (t == token::kOpenParen) {
                ++depth;
            } else if (t == token::kCloseParen) {
                if (depth > 0) --depth;
            } else if (t == token::kSemicolon && depth == 0) {
                break;
            }
        }
        std::size_t to = reader_.Position();
        bool external = ReadAttributes();
        if (DeclarationRecord* r =
                Record(external ? out_.externals : out_.declarations, name, kind, line))
            r->text = Text(from, to, kAsWritten);
    }

    // At ":" in a type section: the type's name, its first word as text, and its body skipped.
    void TypeDeclaration() {
        std::string_view name = LastIdentifier();
        ForgetLastIdentifier();
        uint32_t line = reader_.Line();
        // A name seen before is read on as ordinary tokens; a missing name still has its body
        // passed over (Record below makes nothing of it).
        if (IsRecorded(name)) return;

        std::size_t p = reader_.Position();
        uint32_t lines = reader_.Line();
        while (p < source_.size()) {
            char c = source_[p];
            if (c == ' ' || c == '\t') {
                ++p;
            } else if (c == '\n') {
                ++p;
                ++lines;
            } else if (c == '\r') {
                ++p;
                ++lines;
                if (p < source_.size() && source_[p] == '\n') ++p;
            } else {
                break;
            }
        }
        std::size_t wordStart = p;
        while (p < source_.size() && IsIdentifierChar(static_cast<unsigned char>(source_[p]))) ++p;
        std::string_view word = source_.substr(wordStart, p - wordStart);
        reader_.SetPosition(p, lines);

        DeclarationKind kind = DeclarationKind::Type;
        switch (ClassifyStructureWord(word)) {
        case structure::kRecord:
            SkipNested(keyword::kRecord, keyword::kEndrecord);
            break;
        case structure::kUnion:
            SkipNested(keyword::kUnion, keyword::kEndunion);
            break;
        case structure::kClass:
            kind = DeclarationKind::Class;
            SkipTo(keyword::kEndclass);
            break;
        case structure::kProcedure:
            if (Next() == token::kOpenParen)
                SkipNested(token::kOpenParen, token::kCloseParen);
            else
                Rewind();
            break;
        default:
            SkipTo(token::kSemicolon);
            break;
        }
        if (DeclarationRecord* r = Record(out_.declarations, name, kind, line))
            r->text = word.substr(0, kDeclarationTextLimit);
    }

    // After procedure, iterator or method: name, parameter text, attributes.
    void RoutineHeader() {
        if (!IsIdentifier(Next())) {
            Rewind();
            return;
        }
        std::string_view name = reader_.Text();
        uint32_t line = reader_.Line();
        std::size_t from = 0, to = 0;
        if (Next() == token::kOpenParen) {
            from = reader_.Position();
            SkipNested(token::kOpenParen, token::kCloseParen);
            to = reader_.Position();
        } else {
            Rewind();
        }
        SkipTo(token::kSemicolon);
        bool external = ReadAttributes();
        if (DeclarationRecord* r = Record(external ? out_.externals : out_.declarations, name,
                                          DeclarationKind::Procedure, line))
            r->text = Text(from, to, kRemoveBreaks | kTabsToSpaces | kTrim);
    }

    // After "#macro": name and parameter text; a macro with parameters has its body skipped.
    void MacroHeader() {
        if (!IsIdentifier(Next())) {
            Rewind();
            return;
        }
        std::string_view name = reader_.Text();
        if (IsRecorded(name)) return;
        uint32_t line = reader_.Line();
        uint8_t t = Next();
        DeclarationRecord* r = Record(out_.declarations, name, DeclarationKind::Macro, line);
        if (stopped_ || t == token::kSemicolon) return;
        // Only a parameter list gives text. Without one ("#macro m:tmp;") the next ")" lies in
        // the body or beyond "#endmacro", and reading to it would skip the next macro too.
        if (t == token::kOpenParen) {
            std::size_t from = reader_.Position();
            int depth = 1;
            std::size_t to = reader_.Size();
            while (!stopped_) {
                uint8_t u = Next();
                if (u == token::kOpenParen) {
                    ++depth;
                } else if (u == token::kCloseParen && --depth == 0) {
                    to = reader_.TokenStart();
                    break;
                }
            }
            if (stopped_) to = reader_.Position();
            if (r) r->text = Text(from, to, kRemoveBreaks | kTrim);
        }
        SkipTo(keyword::kEndmacro);
    }

    // After "#include" or "#includeonce": ( "name" ).
    void IncludeDirective() {
        if (!includes_) return;
        if (Next() != token::kOpenParen) {
            Rewind();
            return;
        }
        uint8_t t = Next();
        if (t != token::kWord || !reader_.TokenIsString()) {
            Rewind();
            return;
        }
        // The whole string, not the token text, which is cut at 80 bytes.
        std::string name;
        for (std::size_t i = reader_.TokenStart() + 1; i < reader_.Position(); ++i) {
            char c = source_[i];
            if (c == '"') {
                if (i + 1 < reader_.Position() && source_[i + 1] == '"') {
                    name.push_back('"');
                    ++i;
                    continue;
                }
                break;
            }
            name.push_back(c == '/' ? '\\' : c);
        }
        dependencies_.CollectInclude(name);
    }

    DocumentDeclarations& out_;
    std::string_view source_;
    bool includes_;
    DependencyCollector dependencies_;
    TokenReader reader_;
    Mark before_{};
    bool stopped_ = false;
    uint16_t recent_ = 0; // the last two token codes, the last in the low byte
    std::size_t lastStart_ = 0, lastEnd_ = 0; // the last identifier read
    std::string_view programName_;
};

} // namespace

const DeclarationRecord* DocumentDeclarations::Find(std::string_view name) const {
    return FindIn(declarations, name);
}

const DeclarationRecord* DocumentDeclarations::FindExternal(std::string_view name) const {
    return FindIn(externals, name);
}

bool IsScannedFileType(int fileType) {
    switch (fileType) {
    case file_type::kHlaProgram:
    case file_type::kAsmProgram:
    case file_type::kHlaUnit:
    case file_type::kAsmUnit:
    case file_type::kInclude:
        return true;
    default:
        return false;
    }
}

void ScanText(const ScanTarget& document, std::string_view text, const ScanContext& context) {
    if (!document.declarations || !IsScannedFileType(document.fileType)) return;
    document.declarations->Clear();
    // Room for a declaration every few lines up front, rather than rehashing a large header's
    // table over and over as it grows.
    document.declarations->declarations.reserve(text.size() / 256);
    DeclarationScanner(document, text, context).Run(document.fileType);
}

void ScanDocument(const ScanTarget& document, const ScanContext& context) {
    if (!document.declarations || !IsScannedFileType(document.fileType)) return;
    document.declarations->Clear();
    std::string text;
    if (ReadWholeFile(std::string(document.fullPath), text)) ScanText(document, text, context);
}

void ScanDocumentAndRefresh(const ScanTarget& document, const ScanContext& context) {
    ScanDocument(document, context);
    if (RefreshHook()) RefreshHook()();
}

void RescanAllDocuments(const ScanContext& context) {
    for (const ScanTarget& d : context.documents) ScanDocument(d, context);
    if (RefreshHook()) RefreshHook()();
}

void SetPropertiesRefreshHook(std::function<void()> hook) { RefreshHook() = std::move(hook); }

} // namespace tesk
