// ini_table.cpp -- byte-by-byte INI parsing and lookups.
#include "engine/core/ini_table.h"

#include "engine/core/files.h"

namespace {

// The stored name of a section: "[section]", or "" for the headerless one.
std::string headerName(const std::string& section)
{
    std::string name;
    if (!section.empty()) {
        name.reserve(section.size() + 2);
        name += '[';
        name += section;
        name += ']';
    }
    return name;
}

} // namespace

// Both containers are emptied together, because every position stored in sectionIndex_ must name
// an element of sections_.
void IniTable::clear()
{
    sections_.clear();
    sectionIndex_.clear();
}

bool IniTable::parse(const std::string& text)
{
    // The table is cleared first, so an empty text leaves it empty as well as returning false.
    clear();
    if (text.empty())
        return false;
    std::string section, line, value;
    bool inValue = false, header = false;
    for (char c : text) {
        // With CR LF endings the CR ends the line and the LF then meets an empty line, which is
        // skipped. So "a=1\r\nb=2" yields the entries a and b and no extra one.
        if (c == '\n' || c == '\r') {
            if (!line.empty()) {
                // A line starting with '[' keeps every '=' in the line and never gets a value. If
                // it ends in ']', it becomes the current section. If it does not, add receives an
                // empty value and discards it.
                if (header && line.back() == ']')
                    section = line;
                else
                    add(section, line, value);
            }
            line.clear();
            value.clear();
            // Each line starts fresh. The section persists until the next header line.
            inValue = header = false;
        } else if (inValue) {
            // Once the first '=' is seen, every byte up to the line end goes to the value,
            // including further '=' bytes.
            value += c;
        } else if (c != '=' || header) {
            line += c;
            header = line[0] == '[';
        } else {
            // The first '=' of a line that is no header: it belongs to neither side.
            inValue = true;
        }
    }
    // This handles a last line with no line end. A header here could only name a section that
    // holds nothing, so lines starting with '[' are dropped.
    if (!line.empty() && line[0] != '[')
        add(section, line, value);
    // True even when no entry survived. isEmpty tells that case apart.
    return true;
}

bool IniTable::load(const char* path)
{
    clear();
    std::string text;
    if (!path || !Files::readFile(path, text))
        return false;
    return parse(text);
}

void IniTable::add(const std::string& section, const std::string& key, const std::string& value)
{
    // A section is created only when it receives a kept entry, so a header followed by nothing
    // valid leaves no trace in sections().
    if (key.empty() || key[0] == '#' || key[0] == ';' || value.empty())
        return;
    auto found = sectionIndex_.find(section);
    if (found == sectionIndex_.end()) {
        sectionIndex_.emplace(section, sections_.size());
        sections_.push_back(IniSection{section, {}, {}});
        found = sectionIndex_.find(section);
    }
    IniSection& s = sections_[found->second];
    // emplace fails on a key already present, so the first value is kept and later duplicates are
    // dropped. This keeps index and entries the same size.
    if (s.index.emplace(key, s.entries.size()).second)
        s.entries.push_back(IniEntry{key, value});
}

const std::string* IniTable::find(const std::string& sectionName, const std::string& key) const
{
    auto s = sectionIndex_.find(sectionName);
    if (s == sectionIndex_.end())
        return nullptr;
    const IniSection& section = sections_[s->second];
    auto e = section.index.find(key);
    // The pointer refers into the entries vector and stays usable only until the table is next
    // changed.
    return e == section.index.end() ? nullptr : &section.entries[e->second].value;
}

void IniTable::lookup(const char* section, const char* key, const char* def, std::string& out) const
{
    // The default is written first, so every return below leaves either the default or "" in out.
    out = def ? def : "";
    if (!key || !*key)
        return;
    // A null or empty section becomes headerName("") == "", the headerless section's name.
    if (const std::string* v = find(headerName(section ? section : ""), key))
        out = *v;
}

void IniTable::lookup(const char* key, const char* def, std::string& out) const
{
    lookup(nullptr, key, def, out);
}

std::string IniTable::value(const std::string& section, const std::string& key, const std::string& def) const
{
    if (key.empty())
        return def;
    const std::string* v = find(headerName(section), key);
    return v ? *v : def;
}

std::string IniTable::value(const char* section, const char* key, const char* def) const
{
    std::string out;
    lookup(section, key, def, out);
    return out;
}
