/*
 * Translates linker switches between response-file text and a LinkOptions record. Reading cuts the
 * text into tokens, moves the recognised switches into fields, drops those the build supplies
 * itself and holds the rest in their original order. Writing emits the fields in a fixed order,
 * then the held tokens, then a closing switch chosen by the job's kind. Both directions need the
 * same job traits, since a DLL changes what is read and what is written.
 */
#include "build/link_options.h"

#include "store/text_buffer.h"

namespace tesk {
namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Switches the build writes itself (or the dialog writes from the job's kind): a copy kept from
// the section would appear twice in the response file.
bool WrittenByBuild(std::string_view name, bool hasColon, LinkJobTraits job) {
    // The form matters as well as the name: "-out:a.exe" is dropped, while a bare "-out" stays
    // among the kept tokens.
    if (!hasColon) return EqualsIgnoreCase(name, "dll") || EqualsIgnoreCase(name, "nologo");
    return EqualsIgnoreCase(name, "subsystem") || EqualsIgnoreCase(name, "out") ||
           EqualsIgnoreCase(name, "machine") || (job.hasDef && EqualsIgnoreCase(name, "def"));
}

void Line(std::string& out, std::string_view a, std::string_view b = {}) {
    out.append(a);
    out.append(b);
    out += "\r\n";
}

} // namespace

// Quotes stay in the token, so -out:"a b.exe" comes back as one piece, exactly as typed. No token
// is empty, which ReadLinkOptions relies on when it looks at token[0].
std::vector<std::string> LinkTokens(std::string_view text) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (IsBlank(text[i]) || IsBreak(text[i]))) ++i;
        if (i == text.size()) break;
        size_t start = i;
        bool quoted = false;
        for (; i < text.size(); ++i) {
            char c = text[i];
            if (IsBreak(c)) break; // an unclosed quote ends with its line
            if (c == '"') quoted = !quoted;
            else if (!quoted && IsBlank(c)) break;
        }
        tokens.emplace_back(text.substr(start, i - start));
    }
    return tokens;
}

LinkOptions ReadLinkOptions(std::string_view text, LinkJobTraits job) {
    LinkOptions o;
    for (const std::string& token : LinkTokens(text)) {
        if (token[0] != '-') {
            o.kept.push_back(token);
            continue;
        }
        std::string_view body = std::string_view(token).substr(1);
        size_t colon = body.find(':');
        bool hasColon = colon != std::string_view::npos;
        std::string_view name = hasColon ? body.substr(0, colon) : body;
        std::string value = hasColon ? std::string(body.substr(colon + 1)) : std::string();
        auto is = [&](std::string_view n) { return EqualsIgnoreCase(name, n); };
        // The last -fixed form in the text wins, so each one sets both flags.
        if (!hasColon && is("fixed")) {
            o.fixedYes = true;
            o.fixedNo = false;
        } else if (!hasColon && is("debug")) {
            o.debug = true;
        } else if (!hasColon) {
            if (!WrittenByBuild(name, false, job)) o.kept.push_back(token);
        } else if (is("heap") || is("stack")) {
            // "-heap:100,20" gives reserve 100 and commit 20. Without a comma the whole value is
            // the reserve, and the commit of an earlier switch is cleared.
            size_t comma = value.find(',');
            std::string reserve = value.substr(0, comma);
            std::string commit = comma == std::string::npos ? std::string() : value.substr(comma + 1);
            if (is("heap")) {
                o.heapReserve = reserve;
                o.heapCommit = commit;
            } else {
                o.stackReserve = reserve;
                o.stackCommit = commit;
            }
        } else if (is("base")) {
            o.base = value;
        } else if (is("entry")) {
            o.entry = true;
            o.entryText = value;
        } else if (is("section")) {
            o.sections.push_back(value);
        } else if (is("fixed")) {
            o.fixedYes = EqualsIgnoreCase(value, "yes");
            o.fixedNo = !o.fixedYes;
        } else if (is("debugtype")) {
            o.debug = true;
            // A value that is neither CV nor COFF, such as BOTH, turns on both flags. Flags add up
            // over repeated switches: CV followed by COFF also ends with both.
            bool cv = EqualsIgnoreCase(value, "cv"), coff = EqualsIgnoreCase(value, "coff");
            if (cv || !coff) o.cv = true;
            if (coff || !cv) o.coff = true;
        } else if (is("align")) {
            o.align = value;
        } else if (!WrittenByBuild(name, true, job)) {
            o.kept.push_back(token);
        }
    }
    // Done after the loop so that no -fixed in the text can override it for a DLL.
    if (job.dll) {
        o.fixedYes = false;
        o.fixedNo = true;
    }
    return o;
}

std::string WriteLinkOptions(const LinkOptions& o, LinkJobTraits job) {
    std::string out;
    auto sized = [&](std::string_view name, const std::string& reserve, const std::string& commit) {
        // A commit size has no form of its own without a reserve, so it is dropped along with it.
        if (reserve.empty()) return;
        out.append(name);
        out += reserve;
        if (!commit.empty()) out += "," + commit;
        out += "\r\n";
    };
    if (!job.dll) {
        sized("-heap:", o.heapReserve, o.heapCommit);
        sized("-stack:", o.stackReserve, o.stackCommit);
    }
    if (!o.base.empty()) Line(out, "-base:", o.base);
    if (o.entry && !o.entryText.empty()) Line(out, "-entry:", o.entryText);
    if (o.debug) {
        Line(out, "-debug");
        if (o.cv && o.coff) Line(out, "-debugtype:BOTH");
        else if (o.cv) Line(out, "-debugtype:CV");
        else if (o.coff) Line(out, "-debugtype:COFF");
    }
    // One of the two is written every time; with neither flag set the result is "-fixed:no".
    Line(out, o.fixedYes && !job.dll ? "-fixed" : "-fixed:no");
    for (const std::string& s : o.sections)
        if (!s.empty()) Line(out, "-section:", s);
    if (o.align != "4" && !o.align.empty()) Line(out, "-align:", o.align);
    for (const std::string& k : o.kept) Line(out, k);
    // Reading drops both of these, so repeated read and write passes don't pile them up.
    Line(out, job.dll ? "-dll" : "-machine:ix86");
    return out;
}

// Compares text, not values: "16" gives 3, while "016" or an empty string falls through to the
// largest exponent.
int AlignExponentOf(std::string_view shown) {
    for (int e = 0; e < kMaxAlignExponent; ++e)
        if (shown == AlignTextOf(e)) return e;
    return kMaxAlignExponent;
}

// Exponent 0 gives "2" and 3 gives "16", since the shift starts from 2. Clamping first avoids a
// negative shift, which is undefined.
std::string AlignTextOf(int exponent) {
    if (exponent < 0) exponent = 0;
    if (exponent > kMaxAlignExponent) exponent = kMaxAlignExponent;
    return std::to_string(2 << exponent);
}

} // namespace tesk
