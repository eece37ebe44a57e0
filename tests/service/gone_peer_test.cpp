// A client that has gone gets no work done, whatever it sent: an HTTP/1.0
// client that ended its side (its close ends its request) and one that
// closed after sending (it resets the interim answer it is then sent) cost
// no password check when their turn comes.
#include "account_fixture.h"
#include "database_lock.h"
#include "stderr_capture.h"


namespace {

// How many requests the log's access lines holding part stand for, folded ones by their count.
size_t requestsIn(const std::vector<std::string>& lines, const std::string& part)
{
    size_t n = 0;
    for (const std::string& line : lines) {
        if (line.find(part) == std::string::npos)
            continue;
        size_t folded = line.rfind(" (x");
        n += folded == std::string::npos ? 1 : size_t(std::stoul(line.substr(folded + 3)));
    }
    return n;
}

using GonePeerTest = AccountTest;

TEST_F(GonePeerTest, RequestsOfClientsThatLeftCostNoPasswordCheck)
{
    ASSERT_EQ(downloadFrom("127.0.0.5", "Owner", "pw"), "empty");
    GameSide::Player busy{"Busy", "pw", 0, 0, 1000, 10, 2};
    ASSERT_EQ(from("127.0.0.2", GameSide::uploadBody(busy)), "ok");
    ++busy.saveId;
    restart(1); // one worker, held below while the others come
    StderrCapture capture;
    constexpr int kEach = 8;
    {
        DatabaseLock lock(dir_.file("service.db"));
        ASSERT_TRUE(lock.held());
        Loopback::Connection held("127.0.0.2", port_);
        ASSERT_TRUE(held.send(GameSide::post(host_, GameSide::uploadBody(busy))));
        // The worker has taken it.
        ASSERT_TRUE(waitForCounts("the upload to hold a worker",
                                  [](const ServiceServer::Counts& c) { return c.accountJobsRunning == 1; }));
        for (bool http10 : {true, false})
            for (int i = 0; i < kEach; ++i) {
                std::string request = GameSide::post(host_, GameSide::downloadBody("Owner", "pw"));
                if (http10)
                    request.replace(request.find("HTTP/1.1"), 8, "HTTP/1.0");
                Loopback::Connection gone("127.0.0.5", port_);
                EXPECT_TRUE(gone.send(request));
            } // closed at once, nothing read
        lock.release();
        EXPECT_EQ(GameSide::statusIn(held.readAll()), "ok");
    }
    EXPECT_EQ(downloadFrom("127.0.0.6", "Owner", "pw"), "empty") << "the owner's password is checked as usual";
    stop(); // every line is out
    const std::string log = capture.text();
    EXPECT_EQ(requestsIn(logLines(log), " 127.0.0.5 get 200 empty "), 0u) << log;
    EXPECT_EQ(requestsIn(logLines(log), " 127.0.0.6 get 200 empty "), 1u) << log;
}

} // namespace
