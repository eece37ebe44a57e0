// An "ok" means the save is on disk: the service program, killed with
// SIGKILL right after answering, loses none of the saves it acknowledged.
#include "service_fixture.h"

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The service program of this build, run as an operator would.
class ServiceProgram {
public:
    explicit ServiceProgram(const std::string& database)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string program = TM_SERVICE_PROGRAM;
        const char* argv[] = {program.c_str(), "--port", "0", "--database", database.c_str(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // "tmelquist-service: listening on 127.0.0.1:PORT, announcing ...".
        FILE* text = fdopen(out[0], "r");
        char line[256] = {};
        if (pid_ > 0 && text != nullptr && std::fgets(line, sizeof line, text) != nullptr) {
            const char* at = std::strstr(line, "127.0.0.1:");
            if (at != nullptr)
                host_ = "127.0.0.1:" + std::to_string(std::atoi(at + 10));
        }
        if (text != nullptr)
            std::fclose(text);
    }
    ~ServiceProgram() { kill(); }

    const std::string& host() const { return host_; }
    // SIGKILL, and waits for the end.
    void kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string host_;
};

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
        ServiceProgram service(database);
        ASSERT_FALSE(service.host().empty());
        for (uint32_t save = 0; save < kSaves; ++save)
            for (uint32_t i = 0; i < kPlayers; ++i) {
                GameSide::Player player{"k" + std::to_string(i), "pw", save, 0, 1000 * (save + 1), 10, 2};
                ASSERT_EQ(statusAt(service.host(), GameSide::uploadBody(player)), "ok");
            }
        service.kill(); // right after the last "ok"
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
    ServiceProgram again(database);
    ASSERT_FALSE(again.host().empty());
    EXPECT_EQ(statusAt(again.host(), GameSide::downloadBody("k0", "pw")), "ok");
}

} // namespace
