// Random link-section text: reading never crashes, the text written from it reads back to the
// same values (a second write gives the same text), and every token the dialog does not show is
// written back, never silently dropped.
#include <cstddef>
#include <cstdint>
#include <string>

#include "build/link_options.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    tesk::LinkJobTraits job{.dll = (data[0] & 1) != 0, .hasDef = (data[0] & 2) != 0};

    tesk::LinkOptions first = tesk::ReadLinkOptions(text, job);
    std::string written = tesk::WriteLinkOptions(first, job);
    Check(written.size() >= 2 && written.compare(written.size() - 2, 2, "\r\n") == 0);
    for (const std::string& kept : first.kept) {
        Check(!kept.empty());
        Check(written.find(kept) != std::string::npos);
    }
    tesk::LinkOptions second = tesk::ReadLinkOptions(written, job);
    Check(second.kept == first.kept);
    Check(tesk::WriteLinkOptions(second, job) == written);

    int e = tesk::AlignExponentOf(first.align);
    Check(e >= 0 && e <= tesk::kMaxAlignExponent);
    Check(tesk::AlignExponentOf(tesk::AlignTextOf(e)) == e);
    return 0;
}
