#pragma once
// Project To Template: the open project written out as a template script that makes the same
// project again (with Trell, or with the interpreter of template_script.h).
#include <string>
#include <string_view>
#include <vector>

namespace tesk {

inline constexpr char kTemplateVersionText[] = "TESK Version 1.25.22";

// One file of the project as the script carries it.
struct TemplateSource {
    std::string path; // relative to the project folder
    bool binary = false;
    std::string contents;
};

// Every "output=" of text: the rest of its line becomes "$(filename)" plus the old extension.
std::string RewriteOutputNames(std::string_view text);

// The whole script. projectText is the project file without its notes; its output names are
// rewritten here (the sources are carried exactly as they are).
std::string ComposeProjectTemplate(std::string_view projectText,
                                   const std::vector<std::string>& folders,
                                   const std::vector<TemplateSource>& files);

// Whether a text file can travel as a text block and come back byte for byte: a line starting
// "</text>" would end the block, and "$(" would be expanded on the way back.
bool TravelsAsText(std::string_view contents);

// Command 1053 after its Save dialog: saves the documents and the project, writes the script to
// path (".trx" added when the file name has no "."), opens it in a tab and reports in the
// Output window. False, with a warning and nothing written, when it could not be written.
bool WriteProjectTemplate(std::string path);

} // namespace tesk
