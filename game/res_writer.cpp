// res_writer.cpp -- the pack tool behind "/resWriter": argument reading, the
// properties list, writing a pack in name order and listing a pack's names.
#include "game/res_writer.h"

#include "engine/core/app.h"
#include "engine/core/files.h"
#include "engine/core/strings.h"
#include "engine/data/pack_format.h"
#include "engine/data/pack_reader.h"
#include "engine/data/pack_writer.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace ResWriter {

namespace {

// The three values read from the command line; one not given stays empty, and run chooses the mode
// from which of them are empty.
struct Arguments {
    std::string pack;
    std::string properties;
    std::string password;
};

// Starts at argv[2], past the mode switch in argv[1]. An argument of three characters or fewer, a
// bare "-f=" included, is skipped. A switch given twice keeps its last value, and anything else is
// ignored.
Arguments readArguments(int argc, char** argv)
{
    Arguments a;
    for (int i = 2; i < argc; ++i) {
        const char* arg = argv[i];
        if (!arg || std::strlen(arg) <= 3) continue;
        if (std::strncmp(arg, "-f=", 3) == 0) a.pack = arg + 3;
        else if (std::strncmp(arg, "-a=", 3) == 0) a.properties = arg + 3;
        else if (std::strncmp(arg, "-p=", 3) == 0) a.password = arg + 3;
    }
    return a;
}

void printUsage(const char* program)
{
    std::printf("ResWriter v%s\n___________________\n\n", App::version());
    // With argc at 0 there is no argv[0], and the program name is then printed empty.
    std::printf("Usage : %s /resWriter -f=<tFile> -a=<pFile> -p=<pwd>\n", program ? program : "");
    std::puts("    <bFile> is the target file to read or write");
    std::puts("    <pFile> is a properties file containing list");
    std::puts("            of files to add in <bFile> as resources");
    std::puts("    <pwd>   is the password to encrypt or decrypt");
    std::printf("            data (optionnal)");
}

// Why the writer would not queue an entry.
const char* refusal(const std::string& name, const std::string& path)
{
    // The first check that fails gives the reason: the name length, then the file size, which is
    // tested only when it can be read. When neither fails it returns "", and the message then ends
    // with a bare full stop.
    uint64_t size = 0;
    if (name.size() > PackFormat::kMaxNameLength)
        return ": the name is too long";
    if (Files::fileSize(path, size) && size > PackFormat::kMaxEntryBytes)
        return ": the file is larger than a pack entry may be";
    return "";
}

uint16_t writePack(const Arguments& a)
{
    // A map keeps the entries sorted by name, so they are added in name order.
    std::map<std::string, std::string> entries;
    if (!readProperties(a.properties.c_str(), entries)) {
        std::printf("Enable to read properties file \"%s\".\n", a.properties.c_str());
        return BadProperties;
    }
    PackWriter writer(4000);
    if (!writer.openWithPassword(a.pack, a.password)) {
        std::printf("Enable to open \"%s\" for write.\n", a.pack.c_str());
        return CannotOpenWrite;
    }
    bool refused = false;
    // Every entry is tried, even after a refusal, so each refused one is reported before the write
    // is abandoned.
    for (const auto& [name, path] : entries) {
        if (!writer.add(name, path)) {
            std::printf("Cannot add \"%s\" as \"%s\"%s.\n", path.c_str(), name.c_str(), refusal(name, path));
            refused = true;
        }
    }
    // A refused entry stops the write; a failed write cuts the pack back to
    // its length before the call, so the pack it held stays readable.
    const bool written = !refused && writer.write();
    writer.close();
    if (!written) {
        std::printf("Error while writing resources...\n");
        return WriteFailed;
    }
    return Done;
}

uint16_t listPack(const Arguments& a)
{
    std::printf("Displaying all keys :\n");
    PackReader reader;
    if (!reader.openWithPassword(a.pack, a.password)) {
        std::printf("Invalid resources file \"%s\" for read.\n", a.pack.c_str());
        return CannotOpenRead;
    }
    std::vector<std::string> names;
    reader.listNames(names);
    for (const std::string& name : names) std::printf("%s\n", name.c_str());
    reader.close();
    return Done;
}

} // namespace

uint16_t run(int argc, char** argv)
{
    const Arguments a = readArguments(argc, argv);
    uint16_t status = Done;
    // Without -f the usage is printed and the status is Done; -f with -a writes the pack, and -f
    // alone lists it. An empty password is passed on as it stands.
    if (a.pack.empty()) printUsage(argc > 0 ? argv[0] : nullptr);
    else if (!a.properties.empty()) status = writePack(a);
    else status = listPack(a);
    std::fflush(stdout);
    return status;
}

bool readProperties(const char* path, std::map<std::string, std::string>& out)
{
    out.clear();
    if (!path || !*path) return false;
    std::string text;
    if (!Files::readFile(path, text)) return false;
    // A lone '\r' and a "\r\n" pair both become line breaks; the empty lines this leaves are
    // skipped below.
    for (char& c : text)
        if (c == '\r') c = '\n';
    std::vector<std::string> lines;
    Strings::split(text, "\n", lines);
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        // "a.png=data/a.png" maps a.png to data/a.png; "a.png" and "a.png=" map a.png to itself;
        // "=x" has no name and is dropped. Spaces stay part of both sides, and emplace keeps the
        // first line of a repeated name.
        const size_t eq = line.find('=');
        std::string name = line.substr(0, eq);
        std::string file = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        if (file.empty()) file = name;
        if (!name.empty()) out.emplace(std::move(name), std::move(file));
    }
    return !out.empty();
}

} // namespace ResWriter
