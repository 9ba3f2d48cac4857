#pragma once
// The word file on disk: read whole, appended to, rewritten.
#include <optional>
#include <string>
#include <vector>

namespace tesk {

// The file's words (ParseWordFile); none when it cannot be read.
std::optional<std::vector<std::string>> ReadWordFile(const std::string& path);
// word and CR LF at the end of an existing file, after a CR LF when its last line has none.
// A file that is missing or cannot be written is left alone.
bool AppendWordToFile(const std::string& path, const std::string& word);
// The whole file anew from words; on failure the old file stays as it was.
bool RewriteWordFile(const std::string& path, const std::vector<std::string>& words);

} // namespace tesk
