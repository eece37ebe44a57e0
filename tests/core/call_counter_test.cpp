// CallCounter: the whole life of the process-wide counts in one test (they can
// never be removed), plus the report order.
#include "engine/core/call_counter.h"
#include "tests/temp_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(CallCounter, CountsReportsAndWrites)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.file("calls.txt");

    // Off at start: nothing counted, empty report, no file.
    CallCounter::hit("a.cpp", "run", 12);
    EXPECT_EQ(CallCounter::report(), "");
    CallCounter::writeReport(path.c_str());
    EXPECT_FALSE(TempDir::exists(path));

    CallCounter::enable();
    for (int i = 0; i < 3; ++i)
        CallCounter::hit("a.cpp", "run", 12);
    CallCounter::hit("a.cpp", "run", 13); // another line, another place
    CallCounter::disable();
    CallCounter::hit("a.cpp", "run", 13); // kept but not counted

    const std::string expected = "3               : a.cpp::run(12)\n"
                                 "1               : a.cpp::run(13)";
    EXPECT_EQ(CallCounter::report(), expected);
    CallCounter::writeReport(path.c_str());
    EXPECT_EQ(TempDir::read(path), expected);

    // Enabling again continues the counts, and the order follows them.
    CallCounter::enable();
    for (int i = 0; i < 3; ++i)
        CallCounter::hit("a.cpp", "run", 13);
    CallCounter::disable();
    EXPECT_EQ(CallCounter::report(), "4               : a.cpp::run(13)\n"
                                     "3               : a.cpp::run(12)");
    TempDir::write(path, std::string(500, 'x'));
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
