// res_writer.h -- the pack tool: "prog /resWriter -f=<pack> -a=<list> -p=<pwd>"
// adds the files of a properties list to a pack, or lists a pack's entries.
#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace ResWriter {

// Exit statuses of run(). A POSIX shell sees them modulo 256 (see docs/pack_tool.md).
enum Status : uint16_t {
    Done = 0,               // usage shown, names listed or pack written
    BadProperties = 200,    // the properties file cannot be read or lists nothing
    CannotOpenWrite = 201,  // the pack file cannot be opened for writing
    WriteFailed = 202,      // an entry was refused or the write failed; the pack keeps its old contents
    CannotOpenRead = 300,   // the pack file cannot be opened for reading (a shell sees 44)
};

// Runs the tool on the program's arguments (argv[1] being "/resWriter").
uint16_t run(int argc, char** argv);

// Fills out (emptied first) with name -> path from the properties file at path;
// true when it holds at least one entry. False at once for a null or empty path.
bool readProperties(const char* path, std::map<std::string, std::string>& out);

} // namespace ResWriter
