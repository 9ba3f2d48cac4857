// Tokenizing and scanning HLA source against a memchr line count over the same bytes, both
// measured in this run (target: the scan at least 0.2 of the line count's speed).
//   scanner_bench [megabytes=50] [runs=5]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "navigation/scanner.h"
#include "navigation/token_reader.h"

namespace {

// Seconds on a clock that does not jump when the system time is changed. The starting point is
// arbitrary, so only differences between two calls mean anything.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Needs at least one sample, which main ensures by turning a run count below 1 into 5.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// HLA of the usual mix: banners and comments, declaration sections, records, external
// procedures, and mostly procedure bodies full of instructions.
std::string MakeSource(std::size_t bytes) {
    std::string s;
    // The loop stops only after a whole group has passed the limit, so the text ends a little
    // beyond bytes; the extra 4,096 leaves room for that group and the closing lines without a
    // reallocation.
    s.reserve(bytes + 4096);
    s += "program bench;\n#include( \"stdlib.hhf\" )\n";
    // The number goes into the names of each group, so types, variables and procedures do not
    // repeat from one group to the next.
    for (unsigned i = 0; s.size() < bytes; ++i) {
        std::string n = std::to_string(i);
        // The quotes and the lone apostrophe sit inside a comment: a reader that took them for the
        // start of a string would swallow the code after it.
        s += "/*****************************************************\n"
             " * Group " + n + ": helpers, with a \"banner\" that's long\n"
             " *****************************************************/\n";
        s += "type\n\tnode" + n + ":\n\t\trecord\n\t\t\tnext: pointer to node" + n +
             ";\n\t\t\tvalue: int32;\n\t\t\tu: union\n\t\t\t\tb: byte;\n\t\t\t\tw: word;\n"
             "\t\t\tendunion;\n\t\tendrecord;\n";
        // Covers doubled quotes inside a string, an apostrophe inside a string, and '''' as the
        // character constant for one apostrophe.
        s += "static\n\tcount" + n + ": uns32 := 0;\n\tname" + n +
             ": string := \"it's \"\"group\"\" " + n + "\";\n\tsep" + n + ": char := '''';\n";
        s += "procedure ext" + n + "( var buffer:byte; count:dword ); @external;\n";
        s += "procedure work" + n + "( a:int32; b:int32 ); @nodisplay;\nvar\n\ti: int32;\n"
             "\tj: int32;\nbegin work" + n + ";\n";
        // Twelve rounds of six lines give each group 72 instruction lines, far more than its
        // declarations.
        for (int k = 0; k < 12; ++k) {
            s += "\tmov( a, eax );\t\t// load the first operand\n"
                 "\tadd( b, eax );\n"
                 "\tif( eax > 100 ) then\n"
                 "\t\tstdout.put( \"big: \", (type int32 eax), nl );\n"
                 "\tendif;\n"
                 "\tmov( eax, i );\n";
        }
        s += "\tdone" + n + ":\nend work" + n + ";\n\n";
    }
    s += "begin bench;\nend bench;\n";
    return s;
}

// Counts newline characters, so a last line without one is not counted. MakeSource ends its text
// with a newline, so there the result is the true line count.
std::size_t CountLines(const std::string& text) {
    std::size_t lines = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const void* hit = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (!hit) break;
        ++lines;
        // Goes on one byte past the newline; starting at the hit itself would find the same one
        // forever.
        p = static_cast<const char*>(hit) + 1;
    }
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
    int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    // strtoul gives 0 for text that is not a number, so such an argument falls back to the
    // default, as 0 itself does.
    if (megabytes == 0) megabytes = 50;
    if (runs < 1) runs = 5;

    // The size is in units of 2^20, so 50 means 52,428,800 bytes, while the MB/s figures below
    // divide by 10^6.
    std::string text = MakeSource(megabytes << 20);
    std::vector<double> countTimes, scanTimes, tokenTimes;
    std::size_t lines = 0, records = 0, tokens = 0;
    for (int r = 0; r < runs; ++r) {
        double t0 = Now();
        lines = CountLines(text);
        double t1 = Now();
        // A new object in each run keeps declarations from piling up across runs; building it is
        // part of the scan time.
        tesk::DocumentDeclarations decls;
        tesk::ScanTarget target{"bench.hla", "bench.hla", 3, &decls};
        tesk::ScanText(target, text, {});
        double t2 = Now();
        records = decls.declarations.size() + decls.externals.size();
        tesk::TokenReader reader(text);
        tokens = 0;
        // Counts kNone results as well. After one of them the position is moved on a byte by hand,
        // with the line number kept, so the next call starts further along.
        for (uint8_t t; (t = reader.NextToken()) != tesk::token::kEnd; ++tokens)
            if (t == tesk::token::kNone) reader.SetPosition(reader.Position() + 1, reader.Line());
        double t3 = Now();
        countTimes.push_back(t1 - t0);
        scanTimes.push_back(t2 - t1);
        tokenTimes.push_back(t3 - t2);
    }
    double count = Median(countTimes), scan = Median(scanTimes), tokenize = Median(tokenTimes);
    // Both passes cover the same bytes, so the ratio of speeds is the inverse ratio of times: a 10
    // ms count against a 40 ms scan gives 0.25, which meets the goal.
    double ratio = scan > 0 ? count / scan : 0;
    std::printf("bytes: %zu (%zu lines, %zu declarations)\n", text.size(), lines, records);
    std::printf("memchr line count: %.2f ms (%.0f MB/s)\n", count * 1e3,
                text.size() / count / 1e6);
    std::printf("tokenize + scan:   %.2f ms (%.0f MB/s)\n", scan * 1e3,
                text.size() / scan / 1e6);
    std::printf("(tokens alone:     %.2f ms, %zu tokens)\n", tokenize * 1e3, tokens);
    std::printf("scan speed / line-count speed: %.3f (goal >= 0.200) %s\n", ratio,
                ratio >= 0.2 ? "met" : "NOT MET");
    // The exit code is 0 even when the goal is not met; the verdict is only in the printed line.
    return 0;
}
