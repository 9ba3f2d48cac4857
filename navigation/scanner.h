#pragma once
// The declaration scanner: skims an HLA or assembler source for the names it declares (types,
// variables, constants, procedures, macros, classes, labels, the program's entry) and, with
// "Auto Dependency", the files it includes.
//
// A document owns one DocumentDeclarations; the scanner fills it. Records point back at the
// DocumentDeclarations they live in, which therefore never moves (it can be neither copied nor
// moved); the owner of a record is the document that owns that object.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tesk {

struct DocumentDeclarations;

enum class DeclarationKind : uint8_t {
    MainEntry = 0,
    Type = 1,
    Static = 2,
    Readonly = 3,
    Val = 4,
    Var = 5,
    Const = 6,
    Storage = 7,
    Procedure = 9, // also iterator and method
    Class = 10,
    Macro = 12,
    Label = 13,
};

// Declaration text holds at most this many characters.
constexpr std::size_t kDeclarationTextLimit = 80;

// The name under which a program's main entry ("begin" + program name) is recorded.
inline constexpr std::string_view kJobMainName = "__jobMain__";

struct DeclarationRecord {
    DeclarationKind kind = DeclarationKind::MainEntry;
    const DocumentDeclarations* document = nullptr;
    uint32_t line = 0; // 0-based
    std::string text;  // empty: no text
};

// Looks names up without making a string of them.
struct DeclarationNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
        return std::hash<std::string_view>{}(name);
    }
};

// Names compare exactly, letter case included; the first record of a name wins.
using DeclarationTable =
    std::unordered_map<std::string, DeclarationRecord, DeclarationNameHash, std::equal_to<>>;

// What a document knows about its source after a scan.
struct DocumentDeclarations {
    DeclarationTable declarations;
    DeclarationTable externals;            // declared with @external or @forward
    std::vector<std::string> dependencies; // full paths of included documents, no duplicates

    DocumentDeclarations();
    DocumentDeclarations(const DocumentDeclarations&) = delete;
    DocumentDeclarations& operator=(const DocumentDeclarations&) = delete;

    void Clear();
    const DeclarationRecord* Find(std::string_view name) const;         // declarations
    const DeclarationRecord* FindExternal(std::string_view name) const; // externals
};

// FileType codes the scanner looks at.
namespace file_type {
constexpr int kHlaProgram = 3;
constexpr int kAsmProgram = 4;
constexpr int kHlaUnit = 5;
constexpr int kAsmUnit = 6;
constexpr int kInclude = 8;
} // namespace file_type

// One document as the scanner sees it: the file it reads (the file as stored on disk, never
// the editor's text), how includes name it, its kind and the tables to fill.
struct ScanTarget {
    std::string_view fullPath;    // relative to the project folder for project documents
    std::string_view displayName; // file-name part of the path
    int fileType = 0;
    DocumentDeclarations* declarations = nullptr;
};

struct ScanContext {
    // Every document, in document-list order; includes are looked up here.
    std::span<const ScanTarget> documents;
    // "Auto Dependency" (option bit 0x4000) in force.
    bool autoDependency = false;
};

// True for the file types that are scanned: 3, 4, 5, 6 and 8.
bool IsScannedFileType(int fileType);

// Scans the document's file into its tables (cleared first). Other file types are left alone;
// a file that cannot be read leaves the tables empty.
void ScanDocument(const ScanTarget& document, const ScanContext& context);

// The scan of ScanDocument over text already in memory.
void ScanText(const ScanTarget& document, std::string_view text, const ScanContext& context);

// ScanDocument, then the Properties list is refreshed (through the hook below).
void ScanDocumentAndRefresh(const ScanTarget& document, const ScanContext& context);

// Every document of the context scanned again, then the Properties list refreshed once.
void RescanAllDocuments(const ScanContext& context);

// The Properties panel installs this; it refreshes its list when the panel is visible. An
// empty hook (the default, and in tests) does nothing.
void SetPropertiesRefreshHook(std::function<void()> hook);

} // namespace tesk
