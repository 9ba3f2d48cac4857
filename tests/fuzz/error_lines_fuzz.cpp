// The error-line matcher over arbitrary Output text: every line is tried as a double-clicked
// one; what it names has a name and a line from 1, and maps into any document.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "build/error_lines.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    tesk::OutputLines source;
    source.count = [&] { return static_cast<int>(lines.size()); };
    source.text = [&](int i) {
        Check(i >= 0 && i < static_cast<int>(lines.size()));
        return lines[static_cast<std::size_t>(i)];
    };
    for (int i = -1; i <= static_cast<int>(lines.size()); ++i) {
        for (const tesk::ErrorLocation& t : tesk::ErrorTargetsAt(source, i)) {
            Check(!t.file.empty());
            Check(t.file.find('/') == std::string::npos);
            Check(t.line >= 1);
            for (int count : {1, 2, 1000}) {
                int index = tesk::ErrorLineIndex(t.line, count);
                Check(index >= 0 && index < count);
            }
        }
    }
    tesk::ErrorLocation whole;
    if (tesk::MatchErrorLine(text, whole)) Check(whole.line >= 1 && !whole.file.empty());
    return 0;
}
