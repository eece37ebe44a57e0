// ini_table.h -- sections of key/value texts read from the engine's INI
// dialect: LF or CR line ends, "[name]" headers, the first '=' splits key and
// value, nothing trimmed, and the first value of a key wins.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

struct IniEntry {
    std::string key;   // never empty
    std::string value; // never empty
};

struct IniSection {
    std::string name; // as the header reads, brackets included; "" before any header
    std::vector<IniEntry> entries;
    std::unordered_map<std::string, size_t> index; // key -> position in entries
};

class IniTable {
public:
    IniTable() = default;

    // Replaces the content with the entries of text. False for an empty text.
    bool parse(const std::string& text);
    // Replaces the content with the parsed file. False when it cannot be read or is empty.
    bool load(const char* path);
    // Adds one entry under the section of exactly that name, unless the key is
    // empty or a comment ('#', ';'), the value is empty, or the key is already there.
    void add(const std::string& section, const std::string& key, const std::string& value);
    // out = the key's value in "[section]" (the headerless section for a null
    // or empty one), else the default, else "".
    void lookup(const char* section, const char* key, const char* def, std::string& out) const;
    // The same in the headerless section.
    void lookup(const char* key, const char* def, std::string& out) const;
    // What lookup would write.
    std::string value(const std::string& section, const std::string& key, const std::string& def) const;
    std::string value(const char* section, const char* key, const char* def) const;
    bool isEmpty() const { return sections_.empty(); }
    void clear();
    const std::vector<IniSection>& sections() const { return sections_; }

private:
    const std::string* find(const std::string& sectionName, const std::string& key) const;

    std::vector<IniSection> sections_;
    std::unordered_map<std::string, size_t> sectionIndex_; // name -> position in sections_
};
