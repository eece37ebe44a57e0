// Upload and download of the save: the round trip, the statuses the game acts
// on, and the password, which is checked and never stored in the clear.
#include "service_fixture.h"

namespace {

const GameSide::Player kAlice{"Alice", "s3cret=]pass", 0, 120, 45000, 9000, 7};

// The 14 digits of a date payload.
bool isDate(const std::string& text)
{
    return text.size() == 14 && text.find_first_not_of("0123456789") == std::string::npos;
}

TEST_F(ServiceTest, UploadThenDownloadGivesTheSameRecordBack)
{
    std::string status, payload;
    ASSERT_TRUE(ask(GameSide::uploadBody(kAlice), status, payload));
    EXPECT_EQ(status, "ok");
    ASSERT_EQ(payload.size(), 18u); // the game takes nothing else for "ok"
    std::string uploadDate = payload.substr(2, 14);
    EXPECT_TRUE(isDate(uploadDate));

    ASSERT_TRUE(ask(GameSide::downloadBody("Alice", "s3cret=]pass"), status, payload));
    EXPECT_EQ(status, "ok");
    ASSERT_GE(payload.size(), 19u);
    EXPECT_EQ(payload.substr(2, 14), uploadDate);
    // Bytes 16 up to the last two: the record as "save.bin" holds it, URL-safe.
    std::string cipher = GameSide::fromUrlSafe(payload.substr(16, payload.size() - 18));
    std::string record;
    ASSERT_TRUE(Cipher::decrypt(cipher, GameSide::key(), record));
    EXPECT_EQ(record, GameSide::recordBytes(kAlice)); // the password back in its field

    // A second upload continues the numbering from the downloaded record.
    GameSide::Player next = kAlice;
    next.saveId = 1;
    next.bestNormal = 50000;
    EXPECT_EQ(statusOf(GameSide::uploadBody(next)), "ok");
}

TEST_F(ServiceTest, FirstDownloadClaimsTheNicknameWithAnEmptySave)
{
    std::string status, payload;
    ASSERT_TRUE(ask(GameSide::downloadBody("Newcomer", "pw1"), status, payload));
    EXPECT_EQ(status, "empty");
    ASSERT_EQ(payload.size(), 18u);
    EXPECT_TRUE(isDate(payload.substr(2, 14)));
    // Claimed: the same password gets "empty" again, another one is refused.
    EXPECT_EQ(statusOf(GameSide::downloadBody("Newcomer", "pw1")), "empty");
    EXPECT_EQ(statusOf(GameSide::downloadBody("Newcomer", "pw2")), "keyError");
}

TEST_F(ServiceTest, WrongPasswordIsRefusedForUploadAndDownload)
{
    ASSERT_EQ(statusOf(GameSide::uploadBody(kAlice)), "ok");
    GameSide::Player thief = kAlice;
    thief.password = "guess";
    EXPECT_EQ(statusOf(GameSide::uploadBody(thief)), "keyError");
    EXPECT_EQ(statusOf(GameSide::downloadBody("Alice", "guess")), "keyError");
    // Nicknames are one account whatever their letter case or accents.
    thief.nickname = "\xc0lice";
    EXPECT_EQ(statusOf(GameSide::uploadBody(thief)), "keyError");
    EXPECT_EQ(statusOf(GameSide::downloadBody("alice", "guess")), "keyError");
    // The refused upload changed nothing.
    std::string status, payload;
    ASSERT_TRUE(ask(GameSide::downloadBody("Alice", kAlice.password), status, payload));
    EXPECT_EQ(status, "ok");
}

TEST_F(ServiceTest, DatabaseHoldsNoPasswordInTheClear)
{
    ASSERT_EQ(statusOf(GameSide::uploadBody(kAlice)), "ok");
    stop();
    std::string database = TempDir::read(dir_.file("service.db"));
    ASSERT_FALSE(database.empty());
    EXPECT_EQ(database.find(kAlice.password), std::string::npos);
    EXPECT_NE(database.find("Alice"), std::string::npos);
}

} // namespace
