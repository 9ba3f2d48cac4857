#include "navigation/scanner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "tests/navigation/scan_helpers.h"

namespace tesk {
namespace {

using test::Kind;
using test::Scan;

TEST(Scanner, VarDeclarationWithInitialiser) {
    auto d = Scan("program demo;\nvar\n  x: int32 := 5;\nbegin demo; end demo;");
    const DeclarationRecord* x = d->Find("x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->kind, DeclarationKind::Var);
    // The text of a section's declaration starts at the ":" and includes the closing ";", but
    // leaves out the name.
    EXPECT_EQ(x->text, ": int32 := 5;");
    EXPECT_EQ(x->line, 2u);
    // A record points back to the document that holds it, so the document must stay at one address
    // while its records are in use.
    EXPECT_EQ(x->document, d.get());
}

TEST(Scanner, SectionKinds) {
    auto d = Scan("static s: int32;\nconst c: int32 := 1;\nstorage g: byte;\n"
                  "readonly r: dword := 2;\nval v := 3;\nvar w: word;\n");
    EXPECT_EQ(Kind(*d, "s"), DeclarationKind::Static);
    EXPECT_EQ(Kind(*d, "c"), DeclarationKind::Const);
    EXPECT_EQ(Kind(*d, "g"), DeclarationKind::Storage);
    EXPECT_EQ(Kind(*d, "r"), DeclarationKind::Readonly);
    EXPECT_EQ(Kind(*d, "v"), DeclarationKind::Val);
    EXPECT_EQ(Kind(*d, "w"), DeclarationKind::Var);
    // With no type given, the ":" of ":=" is where the text starts.
    EXPECT_EQ(d->Find("v")->text, ":= 3;");
    EXPECT_EQ(d->Find("r")->line, 3u);
}

TEST(Scanner, ExternalProcedureGoesToTheExternalTable) {
    auto d = Scan("unit u;\nprocedure p( a:int32; b:int32 ); @external;\n");
    EXPECT_EQ(d->Find("p"), nullptr);
    const DeclarationRecord* p = d->FindExternal("p");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->kind, DeclarationKind::Procedure);
    // A routine's text starts after the "(" and its blanks and keeps the closing ")", while the
    // attribute behind it is left out.
    EXPECT_EQ(p->text, "a:int32; b:int32 )");
    EXPECT_EQ(p->line, 1u);
}

// An @external or @forward after the ";" moves a declaration to the external table; other
// attributes leave it where it is. The attributes are read as a run: "f" has @nostorage first and
// still goes to the external table because of the @forward behind it.
TEST(Scanner, AttributesOfDeclarations) {
    auto d = Scan("static\n  e: int32; @external( \"_e\" );\n  f: int32; @nostorage; @forward;\n"
                  "  g: int32; @nostorage;\n  h: int32; @External;\n"
                  "procedure q; @nodisplay; @forward;\nprocedure q; @nodisplay;\n"
                  "begin q; end q;\n");
    EXPECT_NE(d->FindExternal("e"), nullptr);
    EXPECT_NE(d->FindExternal("f"), nullptr);
    EXPECT_NE(d->Find("g"), nullptr);
    EXPECT_NE(d->Find("h"), nullptr); // only the lower-case word is the attribute
    EXPECT_EQ(d->FindExternal("h"), nullptr);
    // The forward declaration and the body each land in their own table.
    ASSERT_NE(d->FindExternal("q"), nullptr);
    ASSERT_NE(d->Find("q"), nullptr);
    EXPECT_EQ(d->FindExternal("q")->line, 5u);
    EXPECT_EQ(d->Find("q")->line, 6u);
}

TEST(Scanner, FirstRecordWins) {
    auto d = Scan("procedure p( x:int32 );\nbegin p; end p;\nprocedure p;\nbegin p; end p;\n"
                  "var p: int32;\n");
    const DeclarationRecord* p = d->Find("p");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->line, 0u);
    EXPECT_EQ(p->text, "x:int32 )");
    EXPECT_EQ(p->kind, DeclarationKind::Procedure);
}

TEST(Scanner, MainEntryNeedsTheExactProgramName) {
    auto d = Scan("program demo;\n\nbegin demo;\n  done: mov( eax, ebx );\nend demo;\n");
    const DeclarationRecord* m = d->Find("__jobMain__");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, DeclarationKind::MainEntry);
    EXPECT_EQ(m->line, 2u);
    EXPECT_TRUE(m->text.empty());
    EXPECT_EQ(Kind(*d, "done"), DeclarationKind::Label);
    EXPECT_EQ(d->Find("done")->line, 3u);

    // The comparison is case-sensitive: "Demo" does not match "demo". The temporary document lives
    // until the end of the full expression, so the pointer may be compared here but must not be
    // kept.
    EXPECT_EQ(Scan("program demo;\nbegin Demo;\nend Demo;\n")->Find("__jobMain__"), nullptr);
    // Without a program there is no name to match, not even an empty one.
    EXPECT_EQ(Scan("unit u;\nbegin \"\";\nend;\n")->Find("__jobMain__"), nullptr);
    // A unit's procedure named like nothing in particular records no entry either.
    EXPECT_EQ(Scan("unit demo;\nprocedure demo; begin demo; end demo;\n")->Find("__jobMain__"),
              nullptr);
}

// Labels are looked for from a "begin" to its matching "end", with inner blocks counted. The "i"
// in the stdout.put call comes after both "end inner" and "endif", so finding it shows that
// neither of them closed the outer block. "after" follows "end p" and is outside.
TEST(Scanner, LabelScanOfBeginBlocks) {
    auto d = Scan("procedure p;\nbegin p;\n  top:\n  if( eax ) then\n    begin inner;\n"
                  "      deep: nop;\n    end inner;\n  endif;\n  stdout.put( i:4 );\n"
                  "end p;\nafter: nop;\n");
    EXPECT_EQ(Kind(*d, "top"), DeclarationKind::Label);
    EXPECT_EQ(Kind(*d, "deep"), DeclarationKind::Label);
    EXPECT_EQ(d->Find("deep")->line, 5u);
    // Any word right before ":" in a block reads as a label.
    EXPECT_EQ(Kind(*d, "i"), DeclarationKind::Label);
    // Outside the block a ":" declares nothing.
    EXPECT_EQ(d->Find("after"), nullptr);
}

// In both assembler file types a word before ":" is a label wherever it stands, with no "begin"
// needed. The "loop1" of the jump has no ":", so the recorded line is that of the definition, 2.
TEST(Scanner, AssemblerFilesRecordEveryLabel) {
    for (int type : {file_type::kAsmProgram, file_type::kAsmUnit}) {
        auto d = Scan("start:\n  mov eax, 1\nloop1: dec eax\n  jnz loop1\nvar x: dword\n", type);
        EXPECT_EQ(Kind(*d, "start"), DeclarationKind::Label);
        EXPECT_EQ(d->Find("loop1")->line, 2u);
        EXPECT_EQ(Kind(*d, "x"), DeclarationKind::Label); // no sections in an assembler file
    }
}

// The text of a type is just the first word after the ":", without the colon or what follows.
// Bodies of records, unions and classes and parameter lists are skipped as a whole, with nesting
// counted: "y" comes after the inner "endunion", so a skip that ended there would record it as a
// type.
TEST(Scanner, TypeSection) {
    auto d = Scan("type\n"
                  "  count: uns32;\n"
                  "  point:\n    record\n      x: int32;\n      u: union\n        a: byte;\n"
                  "        r: record q: int16; endrecord;\n      endunion;\n      y: int32;\n"
                  "    endrecord;\n"
                  "  shape: class\n    var area: real64;\n    method draw;\n  endclass;\n"
                  "  handler: procedure( var b:byte; n:dword );\n"
                  "  noargs: procedure;\n"
                  "  tail: int8;\n"
                  "static z: int32;\n");
    EXPECT_EQ(Kind(*d, "count"), DeclarationKind::Type);
    EXPECT_EQ(d->Find("count")->text, "uns32");
    ASSERT_NE(d->Find("point"), nullptr);
    EXPECT_EQ(d->Find("point")->text, "record");
    EXPECT_EQ(d->Find("point")->line, 2u);
    // None of the fields, class members or parameters may appear under its own name; the "var" and
    // "method" inside the class must not start anything either.
    for (const char* field : {"x", "u", "a", "r", "q", "y", "area", "draw", "b", "n"})
        EXPECT_EQ(d->Find(field), nullptr) << field;
    EXPECT_EQ(Kind(*d, "shape"), DeclarationKind::Class);
    EXPECT_EQ(d->Find("shape")->text, "class");
    EXPECT_EQ(Kind(*d, "handler"), DeclarationKind::Type);
    EXPECT_EQ(d->Find("handler")->text, "procedure");
    EXPECT_EQ(Kind(*d, "noargs"), DeclarationKind::Type);
    EXPECT_EQ(Kind(*d, "tail"), DeclarationKind::Type);
    // Line breaks inside skipped bodies still count, otherwise this number would come out too low.
    EXPECT_EQ(d->Find("tail")->line, 17u);
    EXPECT_EQ(Kind(*d, "z"), DeclarationKind::Static);
}

TEST(Scanner, TypeWithoutANameStillSkipsItsBody) {
    // No name to record before the ":", but the body is passed over all the same.
    for (const char* text : {"type\n  : record a: int32; endrecord;\n  b: int32;\n",
                             "type \"t\": union a: byte; endunion; b: int32;\n"}) {
        SCOPED_TRACE(text);
        auto d = Scan(text);
        EXPECT_EQ(d->Find("a"), nullptr);
        // Finding "b" as a type shows that the skip stopped at the end of the body and left the
        // type section open.
        EXPECT_EQ(Kind(*d, "b"), DeclarationKind::Type);
    }
}

TEST(Scanner, TypeAlreadyRecordedIsNotSkipped) {
    // The second "t" does not skip its record, so its fields are read as types.
    auto d = Scan("type t: int32;\ntype t: record f: int16; endrecord;\n");
    EXPECT_EQ(d->Find("t")->text, "int32");
    EXPECT_EQ(Kind(*d, "f"), DeclarationKind::Type);
}

// Procedures, iterators and methods are all recorded as Procedure, and a dotted name is kept
// whole. A header without parameters gives an empty text.
TEST(Scanner, RoutineHeaders) {
    auto d = Scan("procedure noparams;\n"
                  "procedure c.m( a:\tint32;\r\n     b: int32 ); @returns( \"eax\" );\n"
                  "iterator it( n:uns32 ); @forward;\n"
                  "method cls.draw;\n"
                  "procedure write( var buffer:byte; count:dword ); @external;\n"
                  "procedure nested( f: procedure( x:int32 ); y:int32 );\n");
    EXPECT_EQ(d->Find("noparams")->text, "");
    const DeclarationRecord* m = d->Find("c.m");
    ASSERT_NE(m, nullptr);
    // The tab becomes a space and the CR LF is dropped, while the five spaces that indent "b" stay
    // as they are.
    EXPECT_EQ(m->text, "a: int32;     b: int32 )");
    EXPECT_EQ(m->line, 1u);
    EXPECT_EQ(d->FindExternal("it")->kind, DeclarationKind::Procedure);
    EXPECT_EQ(Kind(*d, "cls.draw"), DeclarationKind::Procedure);
    EXPECT_EQ(d->FindExternal("write")->text, "var buffer:byte; count:dword )");
    // Parentheses are counted, so the ")" of the inner procedure does not end the text.
    EXPECT_EQ(d->Find("nested")->text, "f: procedure( x:int32 ); y:int32 )");
    // The "var" inside a parameter list marks a parameter and must not open a var section, which
    // would record these two names.
    EXPECT_EQ(d->Find("buffer"), nullptr);
    EXPECT_EQ(d->Find("count"), nullptr);
}

TEST(Scanner, TextIsAtMost80Characters) {
    std::string params;
    // Each of the first ten parameters takes 10 characters, "p0:int32; " for instance, so
    // character 80 is the space after the eighth one.
    for (int i = 0; i < 20; ++i) params += "p" + std::to_string(i) + ":int32; ";
    // The source is a temporary that is gone after this statement, so the texts read below have to
    // be held by the records themselves.
    auto d = Scan("procedure long( " + params + ");\nvar v: int32 := " +
                  std::string(200, '1') + ";\n");
    EXPECT_EQ(d->Find("long")->text, params.substr(0, 79)); // 80, less the trailing space
    // The part before the digits, ": int32 := ", is 11 characters long, which leaves room for 69
    // of the 200 digits and none for the ";".
    EXPECT_EQ(d->Find("v")->text.size(), 80u);
    EXPECT_EQ(d->Find("v")->text.substr(0, 17), ": int32 := 111111");
}

// A section's declaration text is the bytes from ":" to ";" as they stand, line breaks and
// tabs included; only routine and macro texts are tidied.
TEST(Scanner, DeclarationTextKeepsItsBytes) {
    // The record case stops at the first ";", which is the one after its first field, not the one
    // after "endrecord". In the last case the line break counts towards the limit: ":" and the
    // break take 2 of the 80 bytes and leave 78 for digits.
    const std::pair<std::string, std::string> cases[] = {
        {"var\n  x:\r\n    int32;\n", ":\r\n    int32;"},
        {"var x: record\n  a: int32;\n  b: int32;\nendrecord;\n", ": record\n  a: int32;"},
        {"static x:\tint32;\r\n", ":\tint32;"},
        {"const x:\n" + std::string(100, '1') + ";", ":\n" + std::string(78, '1')},
    };
    for (const auto& [source, text] : cases) {
        SCOPED_TRACE(source);
        auto r = Scan(source);
        ASSERT_NE(r->Find("x"), nullptr);
        EXPECT_EQ(r->Find("x")->text, text);
    }
    auto d = Scan("var\n  x:\r\n    int32;\n  y: procedure( var b:byte; n:dword ); @external;\n");
    EXPECT_EQ(d->Find("x")->line, 1u);
    // The ";" inside the parameter list does not end the declaration.
    EXPECT_EQ(d->FindExternal("y")->text, ": procedure( var b:byte; n:dword );");
    // The parameters belong to the text of "y", so the open var section does not take "n" as a
    // variable.
    EXPECT_EQ(d->Find("n"), nullptr);
}

// A macro's text is what stands between its parentheses, without the ")" that a routine's text
// keeps and without the locals after the ":". As with other names, the second "two" leaves the
// first record alone.
TEST(Scanner, MacroHeaders) {
    auto d = Scan("#macro two( a, b ):t;\n  var inside: int32;\n#endmacro\n"
                  "#macro plain;\n  var body: int32;\n#endmacro\n"
                  "#macro two( c );\n#endmacro\n"
                  "#macro ( x );\n"
                  "static after: int32;\n");
    const DeclarationRecord* two = d->Find("two");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->kind, DeclarationKind::Macro);
    EXPECT_EQ(two->text, "a, b");
    EXPECT_EQ(two->line, 0u);
    EXPECT_EQ(d->Find("inside"), nullptr); // the body of a macro with parameters is skipped
    EXPECT_EQ(d->Find("plain")->text, "");
    EXPECT_EQ(Kind(*d, "body"), DeclarationKind::Var); // without parameters it is read
    // The macro before this one has no name, so it gives no record, but the scan goes on behind
    // it.
    EXPECT_EQ(Kind(*d, "after"), DeclarationKind::Static);

    // Locals without parameters: no text, the body is skipped, the next macro is still found.
    auto locals = Scan("#macro m:tmp;\n  mov( eax, tmp );\n#endmacro\n#macro n( a );\n#endmacro\n");
    ASSERT_NE(locals->Find("m"), nullptr);
    EXPECT_EQ(locals->Find("m")->text, "");
    EXPECT_EQ(locals->Find("tmp"), nullptr);
    ASSERT_NE(locals->Find("n"), nullptr);
    EXPECT_EQ(locals->Find("n")->text, "a");
}

// No section has an end mark of its own; the next section or routine keyword closes it. The kind
// of each name therefore shows which section was open, also inside a procedure and after its
// "end".
TEST(Scanner, SectionsEndAtTheNextKeyword) {
    auto d = Scan("var a: int32;\nstatic b: int32;\ntype c: int32;\nval d := 1;\n"
                  "procedure e; var f: int32; begin e; g: end e;\n"
                  "const h := 2;\n");
    EXPECT_EQ(Kind(*d, "a"), DeclarationKind::Var);
    EXPECT_EQ(Kind(*d, "b"), DeclarationKind::Static);
    EXPECT_EQ(Kind(*d, "c"), DeclarationKind::Type);
    EXPECT_EQ(Kind(*d, "d"), DeclarationKind::Val);
    EXPECT_EQ(Kind(*d, "e"), DeclarationKind::Procedure);
    EXPECT_EQ(Kind(*d, "f"), DeclarationKind::Var);
    EXPECT_EQ(Kind(*d, "g"), DeclarationKind::Label);
    EXPECT_EQ(Kind(*d, "h"), DeclarationKind::Const);
}

// After "#if" no section is open, so "b" is passed over although it looks like a variable. It
// takes the second "var" to have "c" recorded.
TEST(Scanner, DirectiveEndsASection) {
    auto d = Scan("var a: int32;\n#if( true )\n b: int32;\n#endif\nvar c: int32;\n");
    EXPECT_NE(d->Find("a"), nullptr);
    EXPECT_EQ(d->Find("b"), nullptr);
    EXPECT_NE(d->Find("c"), nullptr);
}

TEST(Scanner, StrayByteEndsTheScan) {
    // The space after \x01 is needed: a hex escape takes in every hex digit that follows, and "b"
    // is one.
    auto d = Scan("var a: int32;\n\x01 b: int32;\n");
    EXPECT_NE(d->Find("a"), nullptr);
    EXPECT_EQ(d->Find("b"), nullptr);
    auto high = Scan("var a: int32;\n\xe9t\xe9: int32;\n");
    EXPECT_NE(high->Find("a"), nullptr);
    // Counting the records also rules out the "t" between the two high bytes, which would be
    // recorded if the scanner stepped over the first one and went on.
    EXPECT_EQ(high->declarations.size(), 1u);
    // Inside comments and strings such bytes are text.
    auto ok = Scan("var a: string := \"caf\xe9\"; // \x01\xff\n b: int32;\n");
    EXPECT_NE(ok->Find("b"), nullptr);
}

TEST(Scanner, TypeCoercionIsNotATypeSection) {
    // If this "type" opened a section, the "k" before ":=" would be read as the name of a type.
    auto d = Scan("?i := @size( (type word x[4]) );\n?k := 5;\n"
                  "var v: word;\nmov( (type word w[4]), ax );\nu: int32;\n");
    EXPECT_EQ(d->Find("k"), nullptr);
    EXPECT_EQ(Kind(*d, "v"), DeclarationKind::Var);
    // "type" after "(" does not end the var section either.
    EXPECT_EQ(Kind(*d, "u"), DeclarationKind::Var);
}

TEST(Scanner, OtherFileTypesAreLeftAlone) {
    auto d = std::make_unique<DocumentDeclarations>();
    // The document is filled first, so that both a cleared table and an added record would show up
    // in the counts below.
    d->declarations.try_emplace("keep", DeclarationRecord{});
    d->dependencies.push_back("x.hhf");
    for (int type : {0, 1, 2, 7, 9, 10, 11, 12}) {
        ScanTarget t{"f.rc", "f.rc", type, d.get()};
        ScanText(t, "var x: int32;", {});
        EXPECT_EQ(d->declarations.size(), 1u) << type;
        EXPECT_EQ(d->dependencies.size(), 1u) << type;
    }
    // For a file type that is scanned, the old contents are dropped first: "keep" and the
    // dependency disappear although the new text names neither.
    ScanTarget t{"f.hhf", "f.hhf", file_type::kInclude, d.get()};
    ScanText(t, "var x: int32;", {});
    EXPECT_EQ(d->Find("keep"), nullptr);
    EXPECT_NE(d->Find("x"), nullptr);
    EXPECT_TRUE(d->dependencies.empty());
}

// Input that breaks off inside a construct still yields the name read so far, with whatever text
// there was. An attribute counts as soon as its word is read: "s" is external although the
// parenthesis behind @external never closes.
TEST(Scanner, UnbalancedBlocksRunToTheEnd) {
    struct Case {
        const char* text;
        const char* name;
        bool external;
        const char* declText;
    };
    const Case cases[] = {
        {"type r: record a: int32;", "r", false, "record"},
        {"begin q; lbl: ", "lbl", false, ""},
        {"procedure p( a:int32", "p", false, "a:int32"},
        {"#macro m( a", "m", false, "a"},
        {"#macro m( a ) body", "m", false, "a"},
        {"var x: int32 := \"open", "x", false, ": int32 := \"open"},
        {"type c: class", "c", false, "class"},
        {"static s: int32; @external(", "s", true, ": int32;"},
        {"type t: procedure(", "t", false, "procedure"},
        {"type t:", "t", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto d = Scan(c.text);
        const DeclarationRecord* r = c.external ? d->FindExternal(c.name) : d->Find(c.name);
        // A failed ASSERT leaves the whole test, so the cases after it do not run; the trace names
        // the source that was being scanned.
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->text, c.declText);
        // Exactly one record in both tables together means that no field or parameter of the
        // unfinished construct was recorded as well.
        EXPECT_EQ(d->declarations.size() + d->externals.size(), 1u);
    }
    // A keyword with nothing behind it has no name to record, and the scan must still come to an
    // end.
    for (const char* empty : {"program", "#", "var", "type", "begin", "unit", "procedure"})
        EXPECT_TRUE(Scan(empty)->declarations.empty()) << empty;
}

} // namespace
} // namespace tesk
