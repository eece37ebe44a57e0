// Nicknames: one that only looks like another (spaces at its ends, a
// no-break space, a soft hyphen, a control) cannot be claimed, and letter
// case does not make a second player.
#include "service_fixture.h"

namespace {

TEST_F(ServiceTest, LookalikeNicknamesCannotBeClaimed)
{
    const char* lookalikes[] = {
        "Alice ", " Alice", "Al\xa0ice", "Alice\xa0", "Al\xadice", "Al\x85ice", "Al\x9fice", "Alice  ",
    };
    for (const char* nickname : lookalikes) {
        GameSide::Player player{nickname, "pw", 0, 0, 1000, 500, 2};
        EXPECT_EQ(statusOf(GameSide::downloadBody(nickname, "pw")), "keyError") << nickname;
        EXPECT_EQ(statusOf(GameSide::uploadBody(player)), "keyError") << nickname;
    }
    // None was claimed, and ordinary names, inner spaces and accents included, are.
    for (const char* nickname : {"Alice", "Jean Luc", "Ren\xe9"})
        EXPECT_EQ(statusOf(GameSide::downloadBody(nickname, "pw")), "empty") << nickname;
}

TEST_F(ServiceTest, LetterCaseMakesNoSecondPlayer)
{
    ASSERT_EQ(statusOf(GameSide::downloadBody("Alice", "first")), "empty");
    EXPECT_EQ(statusOf(GameSide::downloadBody("ALICE", "second")), "keyError");
    EXPECT_EQ(statusOf(GameSide::downloadBody("aLiCe", "first")), "empty"); // the same player
}

} // namespace
