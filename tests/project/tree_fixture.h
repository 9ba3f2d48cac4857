#pragma once
// One project that shows every rule of the Project panel's tree: job kinds, a held job, target
// jobs with and without "target", a misc job's sources and resources at the root, an unknown
// job kind and file kind, a linked library; and the rows it must give. A line naming no job
// (kTreeStrayLine, added to "HPR Jobs" once the project is open: every listed name is read as a
// job) must be skipped.
#include <string>
#include <utility>
#include <vector>

namespace tesk::test {

inline constexpr char kTreeProjectText[] =
    "[HPR Settings]\r\nProject Version=10\r\n"
    "\r\n[HPR Jobs]\r\napp\r\nkit\r\nbuild\r\nstrange\r\n"
    "\r\n[Held Jobs]\r\nlib\r\npending\r\n"
    "\r\n[app.files]\r\nkernel32.lib,,extlinked\r\nzeta.hla,,hlaprogram\r\nutil.hla,src,hlaunit\r\n"
    "Beta.hhf,,include\r\nalpha.hhf,src,include\r\napp.rc,,resource\r\nnotes.txt,,misc\r\n"
    "data.bin,,binary\r\napp.def,,def\r\nhelp.orrin,,orrin\r\ngen.trx,,trell\r\n"
    "\r\n[app]\r\ntype=program\r\nmain=zeta.hla\r\n"
    "\r\n[kit.files]\r\nkit.hla,,hlaprogram\r\nkit.rc,,resource\r\nkit.hhf,,include\r\nreadme.txt,,misc\r\n"
    "\r\n[kit]\r\ntype=miscjob\r\n"
    "\r\n[build.files]\r\nmake.trx,,trell\r\n"
    "\r\n[build]\r\ntype=target\r\ntarget=make.trx\r\n"
    "\r\n[strange.files]\r\nodd.xyz,,weird\r\ns.asm,,asmunit\r\n"
    "\r\n[strange]\r\ntype=gizmo\r\n"
    "\r\n[lib.files]\r\nl.hla,,hlaunit\r\n"
    "\r\n[lib]\r\ntype=library\r\n"
    "\r\n[pending.files]\r\nother.trx,,trell\r\n"
    "\r\n[pending]\r\ntype=target\r\n";

inline constexpr char kTreeStrayLine[] = "nosuch";

// Every file the entries name, relative to the project folder ("\" between folders).
inline const std::vector<std::string>& TreeProjectFiles() {
    static const std::vector<std::string> files = {
        "zeta.hla", "src\\util.hla", "Beta.hhf", "src\\alpha.hhf", "app.rc", "notes.txt",
        "data.bin", "app.def", "help.orrin", "gen.trx", "kit.hla", "kit.rc", "kit.hhf",
        "readme.txt", "make.trx", "odd.xyz", "s.asm", "l.hla", "other.trx"};
    return files;
}

// The tree depth first: two blanks of indent per level, the text, "#" and the image. The two
// free documents free.txt and blob.bin are added after the project is open.
inline const std::vector<std::string>& TreeProjectRows() {
    static const std::vector<std::string> rows = {
        "app #5",
        "  Sources #0", "    util.hla #8", "    zeta.hla #4",
        "  Includes #0", "    alpha.hhf #1", "    Beta.hhf #1",
        "  Resources #0", "    app.rc #2",
        "  Files #0", "    app.def #1", "    data.bin #9", "    gen.trx #1", "    help.orrin #1",
        "    notes.txt #1",
        "kit #5",
        "  Includes #0", "    kit.hhf #1",
        "  Files #0", "    readme.txt #1",
        "kit.hla #4", "kit.rc #2",
        "build #3",
        "strange #5",
        "  Sources #0", "    s.asm #8",
        "  Includes #0", "  Resources #0",
        "  Files #0", "    odd.xyz #1",
        "lib #6",
        "  Sources #0", "    l.hla #8",
        "  Includes #0", "  Resources #0", "  Files #0",
        "pending #7",
        "orphans #0", "  blob.bin #9", "  free.txt #1",
    };
    return rows;
}

} // namespace tesk::test
