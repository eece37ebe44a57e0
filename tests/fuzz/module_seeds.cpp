// Writes every module of the test table, real and lying, into the folder
// given: the seeds of module_check_fuzz (run by scripts/fuzz).
#include "tests/sound/module_table.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: module_seeds <folder>\n");
        return 2;
    }
    for (const sound_test::TableModule& t : sound_test::kModuleTable)
        for (bool lying : {false, true}) {
            const auto bytes = t.build(lying);
            const std::string path = std::string(argv[1]) + "/" + t.format + (lying ? "_lying." : ".") + t.format;
            FILE* f = std::fopen(path.c_str(), "wb");
            if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
                std::fprintf(stderr, "module_seeds: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    return 0;
}
