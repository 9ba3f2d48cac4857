#pragma once
// Finding a declaration by name over the documents' tables: the word at the caret or under the
// mouse, Goto Program Begin, the status-bar text of a record. Works on a plain view of the
// document list so it runs without windows.
#include <span>
#include <string>
#include <string_view>

#include "navigation/scanner.h"

namespace tesk {

// One document as the look-ups and the Properties list see it.
struct DeclarationSource {
    const DocumentDeclarations* tables = nullptr;
    const void* job = nullptr; // the owning job; none for a free document
    int fileType = 0;
    int tabIndex = -1; // -1: no tab
};

// With a current document of a job: the declarations of every document of that job, in list
// order, then their external tables; a free current document: its own two tables. The first
// exact match wins; none without a current document or for an empty word.
const DeclarationRecord* LookupDeclaration(std::string_view word, std::span<const DeclarationSource> documents,
                                           const DocumentDeclarations* current);

// "__jobMain__" in the declarations of each document of the current document's job in turn
// (the current document alone when it has none).
const DeclarationRecord* FindProgramBegin(std::span<const DeclarationSource> documents,
                                          const DocumentDeclarations* current);

// Status-bar part 4 for a record: the kind's prefix, then its text and one blank when it has
// text. Empty for none.
std::string DeclarationStatusText(const DeclarationRecord* record);

} // namespace tesk
