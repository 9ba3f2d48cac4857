#pragma once
// Declarations in use: the jump to the declaration of the word at the caret and back (Position
// 1-4 and the middle mouse button), Goto Program Begin, the status-bar text of the word at the
// caret or under the mouse, and the wiring of the Properties panel to the documents.
#include <windows.h>
#include <richedit.h>

#include <string>

#include "navigation/scanner.h"

namespace tesk {

struct Document;

// The return slots: 0-3 for Position 1-4, 4 for the middle mouse button.
inline constexpr int kReturnSlotCount = 5;
inline constexpr int kMiddleButtonSlot = 4;

// Hooks of the documents, the scanner, the editors and the panel; once the module hooks are in.
void InstallDeclarationCommands();

const DeclarationRecord* LookupDeclaration(const std::string& word);
// The record's document gets (or has) its tab selected, the caret goes to its line. False when
// the record's document is gone (said in a fatal box after every modified document was saved).
bool GoToDeclaration(const DeclarationRecord& record);
bool JumpToDeclaration(const std::string& word, int slot);
void ReturnFromDeclaration(int slot);
void ShowDeclarationInStatus(const std::string& word);

// Position 1-4 (slot 0-3): jump, or return when the last use jumped.
void UseDeclarationPosition(int slot);
void CommandPosition1(HWND main);
void CommandPosition2(HWND main);
void CommandPosition3(HWND main);
void CommandPosition4(HWND main);
void CommandGotoProgramBegin(HWND main);
// Ctrl+Space: the completion list at the caret of the current code editor.
void CommandCompletion(HWND main);

// What a slot holds (tests).
struct ReturnSlotState {
    bool set = false;
    bool jumped = false; // Position 1-4 only
    const Document* document = nullptr;
    CHARRANGE selection{0, 0};
};
ReturnSlotState ReturnSlot(int slot);
void ResetDeclarationCommands(); // tests

} // namespace tesk
