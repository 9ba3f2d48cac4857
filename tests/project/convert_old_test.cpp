/*
 * Checks that opening a project file in the old format rewrites it in the new one, saves the
 * original beside it under an "old_" name and leaves the project closed. A table pairs old texts
 * with the exact converted file and messages, and one test runs every row through the project
 * fixture. Another opens a converted project a second time, which is when it really loads. The
 * last puts something in the way of the saved copy and expects the conversion to be refused with
 * both left alone. Every step works on real files in the fixture's project folders.
 */
#include "project/convert_old.h"

#include <gtest/gtest.h>

#include "tests/project/project_fixture.h"

namespace tesk {
namespace {

using test::kDefaultLinkBody;
using test::ProjectTest;

// Closes the output of every successful conversion. It is compared letter for letter, so a change
// of wording has to be made here and in the converter together.
const std::string kNotes =
    "\r\nConversion Notes:\r\n"
    "-Conversions are designed to help the transfer.  It may require additional tweaking\r\n"
    "-Any custom modifications done to hpr file have been ignored\r\n"
    "-Any Linker options that were changed have been reset to default\r\n"
    "-Find/Replace settings, project options/settings may have been altered\r\n"
    "-any non-unit included '.hla' files are treated as includes/headers\r\n"
    "-resource files that include other resourcs are now compiled separately\r\n"
    "   To fix this problem, remove the #include statements from your main resource file\r\n"
    "-Original hpr file saved as 'old_<projectname>.hpr'\r\n"
    "\r\nPlease review the notes and open the converted project\r\n";

// The link section expected for console and Windows programs. The DLL rows spell out their own
// switches, and the library row has no link section.
const std::string kLink = kDefaultLinkBody;
// The three folder settings as written when the old file has no "flags" line.
const std::string kNoFolders = "usetemp=false\r\nuseunits=false\r\nuseback=false\r\n";

// One old project and what its conversion must leave behind. The name also becomes the job's name,
// and it is part of the "old_" copy's name and of the first output line.
struct ConversionCase {
    const char* name;   // project (and folder) name
    std::string old;    // the old file
    // Compared as a whole, so the order of sections and keys and the CRLF line ends count too.
    std::string fresh;  // the converted file
    std::string output; // between the first two lines and the notes
};

const ConversionCase kCases[] = {
    {"console",
     "[HPR Settings]\r\nmainfile=src\\console.hla\r\ntab=3\r\nbackups=2\r\noptions=1088\r\n"
     "flags=37\r\nProject Type=0\r\n\r\n[OPAL Settings]\r\nExeName=con.exe\r\n\r\n"
     "[HPR Files]\r\nsrc\\console.hla,1\r\nsrc\\second.hla,1\r\nsrc\\util.hla,6\r\n"
     "res\\app.rc,7\r\nkernel32.lib,2\r\nsrc\\defs.hhf,5\r\nreadme.txt,0\r\nweird.xyz,9\r\n",
     "\r\n[HPR Settings]\r\nmainfile=src\\console.hla\r\ntab=3\r\nbackups=2\r\noptions=40\r\n"
     "Project Version=10\r\nusetemp=true\r\nuseunits=false\r\nuseback=false\r\n"
     "\r\n[HPR Jobs]\r\nconsole\r\n"
     "\r\n[HPR Folders]\r\ntemp\r\nres\r\nsrc\r\n"
     "\r\n[console]\r\nconsole=true\r\noutput=con.exe\r\ntype=modular\r\nmain=console.hla\r\n"
     "\r\n[console.link]\r\n" + kLink + "\r\n"
     "\r\n[console.files]\r\nkernel32.lib,,extlinked\r\nuser32.lib,,extlinked\r\n"
     "console.hla,src,hlaprogram\r\nsecond.hla,src,include\r\nutil.hla,src,hlaunit\r\n"
     "app.rc,res,resource\r\nkernel32.lib,,extlinked\r\ndefs.hhf,src,include\r\n"
     "readme.txt,,misc\r\nweird.xyz,,misc\r\n",
     "Console Project -> Modular Program Job\r\n"
     "Warning: Unknown file:weird.xyz, being added as type 'misc'\r\n"},
    // Without a "mainfile" the first entry file gives "main"; resource files without the res
    // folder go to src when that is marked.
    {"win",
     "[HPR Settings]\r\nProject Version=9\r\nProject Type=1\r\nflags=40\r\n\r\n"
     "[OPAL Settings]\r\nExeName=win.exe\r\n\r\n[HPR Files]\r\nwin.hla,1\r\nwin.rc,7\r\n",
     "\r\n[HPR Settings]\r\ntab=0\r\nbackups=0\r\noptions=0\r\nProject Version=10\r\n"
     "usetemp=false\r\nuseunits=false\r\nuseback=true\r\n"
     "\r\n[HPR Jobs]\r\nwin\r\n\r\n[HPR Folders]\r\nbak\r\nsrc\r\n"
     "\r\n[win]\r\nconsole=false\r\noutput=win.exe\r\ntype=modular\r\nmain=win.hla\r\n"
     "\r\n[win.link]\r\n" + kLink + "\r\n"
     "\r\n[win.files]\r\nkernel32.lib,,extlinked\r\nuser32.lib,,extlinked\r\n"
     "win.hla,src,hlaprogram\r\nwin.rc,src,resource\r\n",
     "Windows Project -> Modular Program Job\r\n"},
    {"lib",
     "[HPR Settings]\r\nProject Type=2\r\nflags=2\r\n\r\n[OPAL Settings]\r\nExeName=my.lib\r\n"
     "\r\n[HPR Files]\r\nunits\\a.hla,6\r\nb.hla,1\r\n",
     "\r\n[HPR Settings]\r\ntab=0\r\nbackups=0\r\noptions=0\r\nProject Version=10\r\n"
     "usetemp=false\r\nuseunits=true\r\nuseback=false\r\n"
     "\r\n[HPR Jobs]\r\nlib\r\n\r\n[HPR Folders]\r\nunits\r\n"
     "\r\n[lib]\r\nconsole=true\r\noutput=my.lib\r\ntype=library\r\nmain=b.hla\r\n"
     "\r\n[lib.files]\r\na.hla,,hlaunit\r\nb.hla,,hlaprogram\r\n",
     "Library Project -> Library Job\r\n"},
    {"dl",
     "[HPR Settings]\r\nProject Type=3\r\nmainfile=dl.hla\r\n\r\n[OPAL Settings]\r\n"
     "ExeName=dl.dll\r\n\r\n[OPAL Link]\r\n-entry:DllMain\r\n-def:dl.def\r\n\r\n"
     "[HPR Files]\r\ndl.hla,1\r\n",
     "\r\n[HPR Settings]\r\nmainfile=dl.hla\r\ntab=0\r\nbackups=0\r\noptions=0\r\n"
     "Project Version=10\r\n" + kNoFolders +
     "\r\n[HPR Jobs]\r\ndl\r\n"
     "\r\n[dl]\r\nconsole=false\r\noutput=dl.dll\r\ntype=dll\r\nmain=dl.hla\r\ndef=dl.def\r\n"
     "\r\n[dl.files]\r\nkernel32.lib,,extlinked\r\nuser32.lib,,extlinked\r\ndl.hla,,hlaprogram\r\n"
     "\r\n[dl.link]\r\n-base:0x40000000\r\n-dll\r\n-entry:DllMain\r\n-def:dl.def\r\n",
     "DLL Project -> DLL Job\r\n"},
    // No "-entry:" or "-def:" anywhere: neither switch nor "def" is written. A missing
    // "ExeName" gives the default output name.
    {"bare",
     "[HPR Settings]\r\nProject Type=3\r\n",
     "\r\n[HPR Settings]\r\ntab=0\r\nbackups=0\r\noptions=0\r\nProject Version=10\r\n" +
         kNoFolders +
     "\r\n[HPR Jobs]\r\nbare\r\n"
     "\r\n[bare]\r\nconsole=false\r\noutput=bare.dll\r\ntype=dll\r\n"
     "\r\n[bare.files]\r\nkernel32.lib,,extlinked\r\nuser32.lib,,extlinked\r\n"
     "\r\n[bare.link]\r\n-base:0x40000000\r\n-dll\r\n",
     "DLL Project -> DLL Job\r\n"},
    // An unknown project type: settings, job line and folders only.
    {"odd",
     "[HPR Settings]\r\nProject Type=7\r\ntab=5\r\n\r\n[HPR Files]\r\nx.hla,1\r\n",
     "\r\n[HPR Settings]\r\ntab=5\r\nbackups=0\r\noptions=0\r\nProject Version=10\r\n" +
         kNoFolders + "\r\n[HPR Jobs]\r\nodd\r\n",
     ""},
};

TEST_F(ProjectTest, ConvertsEachOldProjectType) {
    for (const ConversionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The fixture gathers output across calls, so without this each case would also see the
        // messages of those before it.
        output_.clear();
        std::string path = MakeProject(c.name, c.old);
        OpenProject(c.name);
        // Converting does not open the project: no documents are loaded, though the current
        // directory has already moved to the project's folder.
        EXPECT_FALSE(ProjectIsOpen());
        EXPECT_TRUE(Documents().items.empty());
        EXPECT_EQ(CurrentDirectory(), ProjectFolder(c.name));
        EXPECT_EQ(test::ReadFile(path), c.fresh);
        // The saved copy must be the original byte for byte, since the project file itself has
        // been overwritten.
        EXPECT_EQ(test::ReadFile(InProject(c.name, std::string("old_") + c.name + ".hpr")), c.old);
        EXPECT_EQ(output_, std::string("\r\nProject :") + c.name +
                               ".hpr is old format\r\nPlease wait, converting format...\r\n" +
                               c.output + kNotes);
    }
    // Checked once after the loop, so it covers all rows, including the unknown project type:
    // conversion reports through the output, not through message boxes.
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(ProjectTest, ConvertedProjectOpensNext) {
    MakeProject("console", kCases[0].old);
    // These are the files the old project lists apart from kernel32.lib. They are made on disk so
    // that the second open finds them.
    for (const char* f : {"src\\console.hla", "src\\second.hla", "src\\util.hla", "res\\app.rc",
                          "src\\defs.hhf", "readme.txt", "weird.xyz"}) {
        // Repeated for each file; after the first round the folders are already there and the
        // calls change nothing.
        CreateDirectoryAt(InProject("console", "src"));
        CreateDirectoryAt(InProject("console", "res"));
        test::WriteFile(InProject("console", f), "");
    }
    OpenProject("console");
    // The first open only converts. The second one reads the new format and loads the project.
    ASSERT_FALSE(ProjectIsOpen());
    OpenProject("console");
    ASSERT_TRUE(ProjectIsOpen());
    Job* job = FindJob("console");
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->kind, JobKind::Modular);
    EXPECT_TRUE(job->console);
    // Seven files from the folder, kernel32.lib from the old list, and the added kernel32.lib and
    // user32.lib make ten. The library listed twice is counted twice.
    EXPECT_EQ(Documents().items.size(), 10u);
    EXPECT_TRUE(boxes_.Shown().empty()); // "mainfile" names a document
}

// An "old_" copy already there (from an earlier conversion, or the user's own) is never
// replaced: nothing is converted and both files stay as they were.
TEST_F(ProjectTest, ConversionNeverReplacesAnOldCopy) {
    // The two originals differ in their project type, so a copy or project file holding the wrong
    // one is noticed.
    const std::string first = "[HPR Settings]\r\nProject Type=2\r\n";
    const std::string second = "[HPR Settings]\r\nProject Type=0\r\n";
    struct Case {
        const char* name;
        // Puts the obstacle in place. Null means that a real first conversion makes the copy.
        void (*prepare)(const std::string& copy);
        const char* copyText; // what old_ holds afterwards; null for a folder
    } cases[] = {
        {"second conversion", nullptr, "[HPR Settings]\r\nProject Type=2\r\n"},
        {"user's own file",
         [](const std::string& copy) { test::WriteFile(copy, "mine"); }, "mine"},
        {"folder", [](const std::string& copy) { CreateDirectoryAt(copy); },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProject();
        std::string path = MakeProject(c.name, first);
        std::string copy = InProject(c.name, std::string("old_") + c.name + ".hpr");
        if (c.prepare) {
            c.prepare(copy);
        } else {
            OpenProject(c.name); // the first conversion writes old_ with the first original
            ASSERT_EQ(test::ReadFile(copy), first);
        }
        // After a first conversion the file is in the new format and would simply open, so old
        // text is put back to make the next open try to convert.
        test::WriteFile(path, second);
        // Drops the messages of the first conversion, leaving only the refusal to compare.
        output_.clear();
        OpenProject(c.name);
        EXPECT_FALSE(ProjectIsOpen());
        EXPECT_EQ(output_, std::string("\r\nProject :") + c.name + ".hpr is old format, but old_" +
                               c.name + ".hpr already exists: move it away to convert\r\n");
        EXPECT_EQ(test::ReadFile(path), second);
        // A folder has no text to compare, so it is enough that it is still there.
        if (c.copyText)
            EXPECT_EQ(test::ReadFile(copy), c.copyText);
        else
            EXPECT_TRUE(DirectoryExists(copy));
        EXPECT_TRUE(boxes_.Shown().empty());
    }
}

} // namespace
} // namespace tesk
