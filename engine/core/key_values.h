// key_values.h -- the engine's written text format: a flat map of byte strings
// stored as escaped key=value lines, read and written by the same rules.
#pragma once
#include <map>
#include <string>

// Keys in byte order (unsigned bytes; a prefix sorts first), each once.
using KeyValueMap = std::map<std::string, std::string>;

namespace Strings {

// Empties map, then fills it from the lines of text (split at line feeds only).
// Empty lines and lines starting with '#' or ';' are comments; a line without
// '=' is skipped; key and value are unescaped, and an empty value is skipped.
// A later line with the same key wins.
void parseKeyValues(const std::string& text, KeyValueMap& map);
// out = one line per entry in key order, escaped key "=" escaped value, joined
// by single line feeds; entries with an empty value are left out.
void formatKeyValues(const KeyValueMap& map, std::string& out);

} // namespace Strings
