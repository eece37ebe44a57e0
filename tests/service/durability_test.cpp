// An "ok" means the save is on disk: the service program, killed with
// SIGKILL right after answering, loses none of the saves it acknowledged.
#include "service_fixture.h"
#include "service_program.h"

namespace {

std::string statusAt(const std::string& host, const std::string& body)
{
    std::string status, payload;
    return GameSide::parseAnswer(GameSide::exchange(host, GameSide::post(host, body)), status, payload)
               ? status
               : "(unparsed)";
}

TEST(ServiceDurabilityTest, AcknowledgedSavesOutliveAKill)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string database = dir.file("service.db");
    constexpr uint32_t kPlayers = 6, kSaves = 3;
    {
        ServiceProgram service(TM_SERVICE_PROGRAM, database);
        ASSERT_NE(service.port(), 0);
        for (uint32_t save = 0; save < kSaves; ++save)
            for (uint32_t i = 0; i < kPlayers; ++i) {
                GameSide::Player player{"k" + std::to_string(i), "pw", save, 0, 1000 * (save + 1), 10, 2};
                ASSERT_EQ(statusAt(service.host(), GameSide::uploadBody(player)), "ok");
            }
        service.stop(SIGKILL); // right after the last "ok"
    }

    // Every last save is there, readable by the store and by a new service.
    PlayerStore store;
    ASSERT_TRUE(store.open(database));
    for (uint32_t i = 0; i < kPlayers; ++i) {
        PlayerRow row;
        ASSERT_EQ(store.find(PlayerStore::nicknameKey("k" + std::to_string(i)), row), PlayerStore::Lookup::Found);
        GameSide::Player last{"k" + std::to_string(i), "", kSaves - 1, 0, 1000 * kSaves, 10, 2};
        EXPECT_EQ(row.record, GameSide::recordBytes(last)) << i;
    }
    store.close();
    ServiceProgram again(TM_SERVICE_PROGRAM, database);
    ASSERT_NE(again.port(), 0);
    EXPECT_EQ(statusAt(again.host(), GameSide::downloadBody("k0", "pw")), "ok");
}

} // namespace
