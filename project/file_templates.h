#pragma once
// New source files from the templates in Data\Templates\standard.
#include <string>

namespace tesk {

// Template numbers: 1 "program.txt" (HLA entry), 2 "assembler.txt" (ASM entry), 3 "unit.txt"
// (HLA unit), 5 "dll.txt"; any other number has none.
std::string TemplateFileName(int number);

// Writes path (which must not exist yet) from the template, with every "$(filename)" replaced
// by the new file's name without folder and extension; without the template the file is made
// empty. False when the file could not be written.
bool CreateFileFromTemplate(int number, const std::string& path);

} // namespace tesk
