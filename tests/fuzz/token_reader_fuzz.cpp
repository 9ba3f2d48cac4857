// The token reader over arbitrary bytes: it never reads outside the text, always moves on
// (or reports a byte it cannot move past), never counts lines backwards, and in the end has
// counted every line break exactly once (CR LF, CR and LF alike).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "navigation/keywords.h"
#include "navigation/token_reader.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool IsTokenCode(uint8_t t) {
    switch (t) {
    case 0x00: case 0x01: case 0x02: case 0x04: case 0x05: case 0x06: case 0x07: case 0x08:
    case 0x09: case 0x10: case 0x11: case 0x12: case 0x13: case 0x14: case 0x15: case 0x16:
    case 0x17: case 0x19: case 0x20: case 0x21: case 0x22: case 0x23: case 0x24: case 0x25:
    case 0x26: case 0x27: case 0x28: case 0x29: case 0x30: case 0x31: case 0x32: case 0x33:
    case 0x36:
        return true;
    default:
        return t >= 0x56 && t <= 0x82;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    tesk::TokenReader reader(text);
    uint32_t line = 0;
    std::size_t position = 0;
    for (;;) {
        uint8_t t = reader.NextToken();
        Check(IsTokenCode(t));
        Check(reader.Line() >= line);
        Check(reader.Position() >= position && reader.Position() <= size);
        Check(reader.TokenStart() <= reader.Position());
        line = reader.Line();
        position = reader.Position();
        if (t == tesk::token::kEnd) {
            Check(position == size);
            break;
        }
        if (t == tesk::token::kNone) {
            unsigned char c = data[position];
            Check(c < 0x20 || c >= 0x80);
            reader.SetPosition(position + 1, line); // step over it
            continue;
        }
        Check(reader.Position() > reader.TokenStart());
        if (t == tesk::token::kWord || t >= tesk::token::kFirstKeyword) {
            std::string_view word = reader.Text();
            if (reader.TokenIsString()) {
                Check(word.size() <= tesk::kTokenTextLimit);
            } else {
                Check(word.data() == text.data() + reader.TokenStart());
                Check(word.size() == reader.Position() - reader.TokenStart());
                Check(tesk::SourceKeywordCode(word) == (t == tesk::token::kWord ? 0 : t));
            }
            Check(reader.FoldedText().size() == word.size());
        }
    }
    Check(line == tesk::fuzz::CountLineBreaks(text));
    (void)tesk::ClassifyStructureWord(text);
    return 0;
}
