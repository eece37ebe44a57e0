// The log's count of a second past the addresses it tells apart: a text
// whose lines all came from one address keeps that address, however many
// addresses sent before it; one of several says how many, as far as known.
#include "service/access_log.h"
#include "service/log_fold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using AccessLog::Fold;
using AccessLog::Kind;

constexpr uint32_t address(uint32_t n) { return (10u << 24) | n; }

// The folded lines of a second in which every address told apart sent a
// ranking first, then the given access lines came.
std::vector<std::string> afterAFullSecond(const std::vector<std::pair<uint32_t, const char*>>& lines)
{
    Fold fold;
    for (uint32_t a = 0; a < AccessLog::kAddressesPerSecond; ++a)
        fold.plain(Kind::Access, address(a), "rank 200 ok", 3);
    for (const auto& [from, text] : lines)
        EXPECT_FALSE(fold.plain(Kind::Access, from, text, 371)) << "past the addresses told apart, counted";
    return fold.end();
}

bool holds(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& l : lines)
        if (l == line)
            return true;
    return false;
}

TEST(LogFoldTest, LinesPastTheAddressesToldApartSaySomethingTrue)
{
    const uint32_t player = address(50000), other = address(50001);
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, const char*>> lines;
        std::string expected;
    } cases[] = {
        {"one request", {{player, "set 200 ok"}}, AccessLog::addressText(player) + " set 200 ok 371ms (x1)"},
        {"three of one address", {{player, "set 200 ok"}, {player, "set 200 ok"}, {player, "set 200 ok"}},
         AccessLog::addressText(player) + " set 200 ok 371ms (x3)"},
        {"two addresses", {{player, "set 200 ok"}, {other, "set 200 ok"}},
         "* set 200 ok 371ms (x2 from more than 1 address)"},
        {"told apart and not", {{player, "rank 200 ok"}},
         "* rank 200 ok 371ms (x" + std::to_string(AccessLog::kAddressesPerSecond + 1 - AccessLog::kLogPlainLinesPerSecond) +
             " from more than " + std::to_string(AccessLog::kAddressesPerSecond - AccessLog::kLogPlainLinesPerSecond) +
             " addresses)"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = afterAFullSecond(c.lines);
        EXPECT_TRUE(holds(lines, c.expected)) << c.what << ": " << ::testing::PrintToString(lines);
    }
}

} // namespace
