// CallCounter: the counts are process-wide and nothing removes them, so each
// run of the test counts places of its own and judges their lines alone; the
// rules of a process that has counted nothing yet are judged when it has not.
#include "engine/core/call_counter.h"
#include "tests/temp_dir.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace {

// The report's lines that name the file, in report order.
std::vector<std::string> linesOf(const std::string& report, const std::string& file)
{
    std::vector<std::string> lines;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        if (line.find(": " + file + "::") != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

TEST(CallCounter, CountsReportsAndWrites)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.file("calls.txt");
    static int run = 0;
    const std::string file = "run" + std::to_string(++run) + ".cpp";
    const char* f = file.c_str();

    // Off at start: nothing counted; a report with no counts writes no file.
    const bool fresh = CallCounter::report().empty();
    CallCounter::hit(f, "run", 12);
    EXPECT_TRUE(linesOf(CallCounter::report(), file).empty());
    if (fresh) {
        EXPECT_EQ(CallCounter::report(), "");
        CallCounter::writeReport(path.c_str());
        EXPECT_FALSE(TempDir::exists(path));
    }

    CallCounter::enable();
    for (int i = 0; i < 3; ++i)
        CallCounter::hit(f, "run", 12);
    CallCounter::hit(f, "run", 13); // another line, another place
    CallCounter::disable();
    CallCounter::hit(f, "run", 13); // kept but not counted

    const std::vector<std::string> expected = {"3               : " + file + "::run(12)",
                                               "1               : " + file + "::run(13)"};
    EXPECT_EQ(linesOf(CallCounter::report(), file), expected);
    if (fresh) {
        EXPECT_EQ(CallCounter::report(), expected[0] + "\n" + expected[1]);
    }
    CallCounter::writeReport(path.c_str());
    EXPECT_EQ(TempDir::read(path), CallCounter::report());

    // Enabling again continues the counts, and the order follows them.
    CallCounter::enable();
    for (int i = 0; i < 3; ++i)
        CallCounter::hit(f, "run", 13);
    CallCounter::disable();
    const std::vector<std::string> continued = {"4               : " + file + "::run(13)",
                                                "3               : " + file + "::run(12)"};
    EXPECT_EQ(linesOf(CallCounter::report(), file), continued);
    TempDir::write(path, std::string(5000, 'x'));
    CallCounter::writeReport(path.c_str()); // truncates what was there
    EXPECT_EQ(TempDir::read(path), CallCounter::report());
    CallCounter::writeReport(nullptr);
    CallCounter::writeReport("");
}

TEST(CallCounter, MoreHitsOrdersBusiestFirst)
{
    EXPECT_TRUE(CallCounter::moreHits({"b", 5}, {"a", 4}));
    EXPECT_FALSE(CallCounter::moreHits({"a", 4}, {"b", 5}));
    EXPECT_FALSE(CallCounter::moreHits({"a", 4}, {"b", 4}));
}

} // namespace
