// The scanner over sources written the way real HLA headers and programs are.
#include <gtest/gtest.h>

#include <string>

#include "navigation/scanner.h"
#include "tests/navigation/scan_helpers.h"

namespace tesk {
namespace {

using test::Kind;
using test::kNotRecorded;
using test::Scan;

// The number after each literal is its zero-based line in the scanned text, and the tests compare
// against these numbers. Adding or removing a line moves every expected line below it. The banner
// holds an odd number of apostrophes, which would open a character literal if comments were read
// as code.
const char kConsoleHeader[] =
    "/*************************************************************\n"           // 0
    " * console.hhf - console output\n"                                           // 1
    " * A banner with \"quotes\" and apostrophes: don't, it's, and\n"             // 2
    " * words that are no declarations: procedure fake; var no: int32;\n"         // 3
    " *************************************************************/\n"           // 4
    "#if( ! @defined( console_hhf ))\n"                                           // 5
    "?console_hhf := true;\n"                                                     // 6
    "\n"                                                                          // 7
    "#includeOnce( \"hla.hhf\" )\n"                                               // 8
    "\n"                                                                          // 9
    "namespace console; @fast;\n"                                                 // 10
    "\n"                                                                          // 11
    "\tprocedure write( var buffer:byte; count:dword ); @external( \"CON_WRITE\" );\n" // 12
    "\tprocedure putc( c:char ); @external( \"CON_PUTC\" );\n"                    // 13
    "\tprocedure newln; @external;\n"                                             // 14
    "\n"                                                                          // 15
    "\ttype\n"                                                                    // 16
    "\t\thandlerRec:\n"                                                           // 17
    "\t\t\trecord\n"                                                              // 18
    "\t\t\t\th: procedure;\n"                                                     // 19
    "\t\t\t\tkind: union\n"                                                       // 20
    "\t\t\t\t\ti: int32;\n"                                                       // 21
    "\t\t\t\t\tinner: record\n"                                                   // 22
    "\t\t\t\t\t\tlo: word;\n"                                                     // 23
    "\t\t\t\t\t\thi: word;\n"                                                     // 24
    "\t\t\t\t\tendrecord;\n"                                                      // 25
    "\t\t\t\tendunion;\n"                                                         // 26
    "\t\t\t\tnext: pointer to handlerRec;\n"                                      // 27
    "\t\t\tendrecord;\n"                                                          // 28
    "\t\tcallback: procedure( var r:handlerRec );\n"                              // 29
    "\n"                                                                          // 30
    "\tconst\n"                                                                   // 31
    "\t\tquote: char := '''';\n"                                                  // 32
    "\t\tdquote: char := '\"';\n"                                                 // 33
    "\t\tmsg: string := \"He said \"\"don't\"\"; twice\";\n"                      // 34
    "\t\tsemi: char := ';';\n"                                                    // 35
    "\n"                                                                          // 36
    "\tstatic\n"                                                                  // 37
    "\t\thooks: handlerRec; @external( \"CON_HOOKS\" );\n"                        // 38
    "\n"                                                                          // 39
    "end console;\n"                                                              // 40
    "\n"                                                                          // 41
    "#macro putNL;\n"                                                             // 42
    "\tconsole.putc( #10 )\n"                                                     // 43
    "#endmacro\n"                                                                 // 44
    "\n"                                                                          // 45
    "#endif\n";                                                                   // 46

TEST(ScannerRealSources, ConsoleHeader) {
    auto d = Scan(kConsoleHeader, file_type::kInclude);
    const DeclarationRecord* write = d->FindExternal("write");
    // Asserted because the pointer is used right after. Further down most results are used
    // directly, so a missing name there would crash the test instead of failing it.
    ASSERT_NE(write, nullptr);
    // The text starts after the opening parenthesis and its blank and runs to the closing one. The
    // semicolon between the two parameters does not end it.
    EXPECT_EQ(write->text, "var buffer:byte; count:dword )");
    EXPECT_EQ(write->line, 12u);
    EXPECT_EQ(d->FindExternal("putc")->text, "c:char )");
    EXPECT_EQ(d->FindExternal("newln")->line, 14u);

    EXPECT_EQ(Kind(*d, "handlerRec"), DeclarationKind::Type);
    // The line is that of the name, 17, while the text "record" is taken from the line below it.
    EXPECT_EQ(d->Find("handlerRec")->line, 17u);
    EXPECT_EQ(d->Find("handlerRec")->text, "record");
    EXPECT_EQ(Kind(*d, "callback"), DeclarationKind::Type);
    EXPECT_EQ(d->Find("callback")->line, 29u);

    // A doubled apostrophe inside the literal stands for one apostrophe. Ending the literal at the
    // second one would leave the fourth to open another.
    EXPECT_EQ(d->Find("quote")->text, ": char := '''';");
    // A double quote between apostrophes does not open a string; if it did, the declarations after
    // it would be swallowed.
    EXPECT_EQ(d->Find("dquote")->text, ": char := '\"';");
    // The text runs up to and including the semicolon that ends the declaration. The one before
    // "twice" is inside the string and does not count, and the doubled quotes are kept as written.
    EXPECT_EQ(d->Find("msg")->text, ": string := \"He said \"\"don't\"\"; twice\";");
    // Here a semicolon is the value itself, so the first one found would cut the text short at the
    // opening apostrophe.
    EXPECT_EQ(d->Find("semi")->text, ": char := ';';");
    EXPECT_EQ(d->Find("semi")->line, 35u);
    EXPECT_EQ(Kind(*d, "semi"), DeclarationKind::Const);

    // The @external mark moves the record to the externals table but leaves its kind as that of
    // the section it stands in.
    EXPECT_EQ(d->FindExternal("hooks")->kind, DeclarationKind::Static);
    EXPECT_EQ(d->FindExternal("hooks")->line, 38u);
    // The macro follows the end of the namespace while static was the last open section, and is
    // still recorded under its own kind.
    EXPECT_EQ(Kind(*d, "putNL"), DeclarationKind::Macro);
    EXPECT_EQ(d->Find("putNL")->line, 42u);

    // Nothing from the banner, the guard, the fields or the parameters.
    for (const char* name : {"fake", "no", "console_hhf", "h", "kind", "i", "inner", "lo", "hi",
                             "next", "r", "buffer", "count", "c"})
        EXPECT_EQ(Kind(*d, name), kNotRecorded) << name;
    // handlerRec, callback, quote, dquote, msg, semi and putNL. The totals catch any stray name
    // that the list above does not mention.
    EXPECT_EQ(d->declarations.size(), 7u);
    // write, putc, newln and hooks.
    EXPECT_EQ(d->externals.size(), 4u);
}

// The numbers are zero-based lines here too. The program mixes what can mislead a scanner: the
// word type inside a coercion, quotes within quotes, a parameter list in a variable's type, and a
// procedure with its own begin and end.
const char kProgram[] =
    "program strings;\n"                                                          // 0
    "#include( \"stdlib.hhf\" )\n"                                                // 1
    "?debug := false;\n"                                                          // 2
    "?sz := @size( (type dword buf) );\n"                                         // 3
    "static\n"                                                                    // 4
    "\tapostrophe: char := '''';\n"                                               // 5
    "\ttitle: string := \"It's a \"\"quoted\"\" title; really\";\n"               // 6
    "\tbuf: byte[ 16 ];\n"                                                        // 7
    "\tfp: procedure( var b:byte; n:dword );\n"                                   // 8
    "readonly\n"                                                                  // 9
    "\ttable: word[4] := [ 1, 2, 3, 4 ];\n"                                       // 10
    "procedure show( s:string; var n:int32 ); @nodisplay;\n"                      // 11
    "var\n"                                                                       // 12
    "\tlocal: int32;\n"                                                           // 13
    "begin show;\n"                                                               // 14
    "\tmov( (type word table[2]), ax );\n"                                        // 15
    "\tif( ax = 0 ) then\n"                                                       // 16
    "\t\tjmp skip;\n"                                                             // 17
    "\tendif;\n"                                                                  // 18
    "\tstdout.put( s, \" it's \", '\"', nl );\n"                                  // 19
    "\tskip:\n"                                                                   // 20
    "end show;\n"                                                                 // 21
    "\n"                                                                          // 22
    "begin strings;\n"                                                            // 23
    "\tshow( \"x\", local );\n"                                                   // 24
    "\texitLabel:\n"                                                              // 25
    "end strings;\n";                                                             // 26

TEST(ScannerRealSources, ProgramWithStringsAndCoercions) {
    auto d = Scan(kProgram);
    EXPECT_EQ(d->Find("apostrophe")->text, ": char := '''';");
    EXPECT_EQ(d->Find("title")->text, ": string := \"It's a \"\"quoted\"\" title; really\";");
    EXPECT_EQ(d->Find("title")->line, 6u);
    EXPECT_EQ(Kind(*d, "buf"), DeclarationKind::Static);
    // The semicolon between b and n is inside parentheses, so the declaration goes on to the one
    // after the closing parenthesis.
    EXPECT_EQ(d->Find("fp")->text, ": procedure( var b:byte; n:dword );");
    EXPECT_EQ(Kind(*d, "table"), DeclarationKind::Readonly);
    EXPECT_EQ(d->Find("show")->text, "s:string; var n:int32 )");
    // A variable of the procedure goes into the same flat table as the program's own declarations.
    EXPECT_EQ(Kind(*d, "local"), DeclarationKind::Var);
    EXPECT_EQ(Kind(*d, "skip"), DeclarationKind::Label);
    EXPECT_EQ(d->Find("skip")->line, 20u);
    EXPECT_EQ(d->Find("__jobMain__")->line, 23u);
    EXPECT_EQ(d->Find("exitLabel")->line, 25u);
    // debug and sz are set with a question mark and are not declarations, while b, n and s are
    // parameters. word and dword follow type in a coercion, so recording them would mean that the
    // coercion had opened a type section.
    for (const char* name : {"debug", "sz", "b", "n", "s", "word", "dword"})
        EXPECT_EQ(Kind(*d, name), kNotRecorded) << name;
}

// A header of tens of thousands of lines: declarations all the way down, nested records and
// unions, banners and strings, and a last declaration whose line proves the scan got there.
TEST(ScannerRealSources, HugeHeaderScansToItsEnd) {
    std::string text;
    // Counts the line breaks written so far, which is also the zero-based number of the line that
    // comes next.
    uint32_t line = 0;
    // All text has to be appended through here, or the count would no longer match the text and
    // the last check on the line would fail.
    auto add = [&](const std::string& s) {
        text += s;
        for (char c : s) line += c == '\n';
    };
    const int kGroups = 4000;
    add("/* generated header\n * with a banner\n */\n#if( ! @defined( big_hhf ))\n"
        "?big_hhf := true;\nnamespace big;\n");
    // Each group adds 17 lines, one external procedure and three declarations: the record type and
    // two constants. The names carry the group number, so none replaces another.
    for (int i = 0; i < kGroups; ++i) {
        std::string n = std::to_string(i);
        add("  procedure p" + n + "( var buffer:byte; count:dword ); @external( \"P" + n +
            "\" );\n");
        add("  type\n    r" + n + ":\n      record\n        a: int32;\n        u: union\n"
            "          b: byte;\n          inner: record c: word; d: string; endrecord;\n"
            "        endunion;\n        h: procedure;\n      endrecord;\n");
        // The string ends in three quotes: two stand for one quote inside it and the third closes
        // it. If a single group were misread, the scan would fall out of step for those that
        // follow.
        add("  const\n    k" + n + ": string := \"it's \"\"" + n + "\"\"\";\n    q" + n +
            ": char := '''';\n");
        add("  // line comment " + n + "\n  /* block\n     comment */\n");
    }
    uint32_t lastLine = line + 2; // after "end big;" and "static"
    add("end big;\nstatic\n  lastOne: int32; @external;\n#endif\n");
    // Keeps the test meaningful if the number of groups is lowered: the header must stay beyond
    // 40000 lines.
    ASSERT_GT(line, 40000u);

    auto d = Scan(text, file_type::kInclude);
    // One procedure from each group and lastOne, 4001 in all.
    EXPECT_EQ(d->externals.size(), static_cast<std::size_t>(kGroups) + 1);
    // One record type and two constants from each group, 12000 in all. A field recorded by mistake
    // would raise the number.
    EXPECT_EQ(d->declarations.size(), static_cast<std::size_t>(kGroups) * 3);
    const DeclarationRecord* last = d->FindExternal("lastOne");
    ASSERT_NE(last, nullptr);
    // Comparing the line as well as the name shows that no line break was missed or counted twice
    // on the way, inside block comments included.
    EXPECT_EQ(last->line, lastLine);
    // 3999 is the number of the last group and is written out here and below, so it has to follow
    // any change to the number of groups.
    EXPECT_EQ(d->Find("r3999")->text, "record");
    EXPECT_EQ(d->Find("k3999")->text, ": string := \"it's \"\"3999\"\"\";");
    for (const char* field : {"a", "u", "b", "inner", "c", "d", "h", "buffer", "count"})
        EXPECT_EQ(Kind(*d, field), kNotRecorded) << field;
}

} // namespace
} // namespace tesk
