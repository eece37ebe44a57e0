// Stopping under load: a SIGTERM ends the service once the work already
// begun is done; the requests still waiting their turn are answered "try
// again later" at once, their work not done, however many there are.
#include "crowd.h"
#include "service_fixture.h"
#include "service_program.h"

namespace {

TEST(ServiceProgramTest, SigtermEndsTheServiceWithoutWorkingThroughItsQueue)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    ServiceProgram service(TM_SERVICE_PROGRAM, dir.file("service.db"));
    ASSERT_NE(service.port(), 0);
    constexpr int kAddresses = 16, kPerAddress = 16;
    auto source = [](int a) { return "127.0.3." + std::to_string(10 + a); };
    for (int a = 0; a < kAddresses; ++a)
        ASSERT_EQ(GameSide::statusIn(Loopback::exchange(
                      source(a), service.port(),
                      GameSide::post(service.host(), GameSide::downloadBody("p" + std::to_string(a), "pw")))),
                  "empty");
    // Each address's player logs in over and over, every request ending its sending side.
    Crowd flood(service.port());
    for (int a = 0; a < kAddresses; ++a)
        for (int i = 0; i < kPerAddress; ++i)
            flood.send(source(a), GameSide::post(service.host(), GameSide::downloadBody("p" + std::to_string(a), "pw")),
                       true);
    ASSERT_TRUE(flood.readUntil([](const Crowd& c) {
        for (size_t i = 0; i < c.size(); ++i)
            if (c.answered(i))
                return true;
        return false;
    })) << "the flood is being served";
    service.signal(SIGTERM);
    const bool ended = waitUntil(
        "the service program to end on SIGTERM", [&] { return service.ended(); }, std::chrono::milliseconds(10));
    if (!ended)
        service.stop(SIGKILL);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(flood.readAll());
    size_t worked = 0, notWorked = 0;
    for (size_t i = 0; i < flood.size(); ++i) {
        const std::string status = GameSide::statusIn(flood.answer(i));
        worked += status == "empty";
        notWorked += status == "setError";
        // Answered whole, or closed before it was read (still on its way in at the end).
        EXPECT_TRUE(flood.answered(i) || flood.bytes(i).find("HTTP/1.1 2") == std::string::npos) << flood.bytes(i);
        EXPECT_TRUE(flood.closed(i)) << i;
    }
    EXPECT_LT(worked, flood.size() / 2) << "the queue was worked through";
    EXPECT_GT(notWorked, 0u) << "no request waited";
}

} // namespace
