// TcpServer with real TcpClient peers on loopback: poll order, the 32 slots,
// freed ids and the id rules of sendTo, closeClient and isClientConnected.
#include "loopback.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class TcpServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Listening on port 0 must still report the nonzero port the system chose.
        ASSERT_TRUE(server.listen(0, true));
        ASSERT_NE(server.port(), 0);
    }
    TcpServer server;
};

TEST(TcpServer, NotListeningPollsNothing)
{
    TcpServer server;
    EXPECT_FALSE(server.isListening());
    EXPECT_EQ(server.port(), 0);
    std::string out = "old";
    // A server that is not listening polls 0 and clears the caller's string.
    EXPECT_EQ(server.poll(&out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(TcpServer::maxClients(), 32);
}

TEST_F(TcpServerTest, PortInUseReportsNotListening)
{
    TcpServer second;
    // A second server on the port already in use fails to listen.
    EXPECT_FALSE(second.listen(server.port(), true));
    EXPECT_FALSE(second.isListening());
}

TEST_F(TcpServerTest, AcceptsIntoIdOneAndReturnsZero)
{
    TcpClient client;
    ASSERT_TRUE(client.connect(loopback::address(server).c_str()));
    int polled = -1;
    const auto end = waitGuardEnd();
    // The poll that accepts the client returns 0, because an accept is no data from any id.
    while (!server.isClientConnected(1) && !waitGuardPassed(end, "the server to accept the client"))
        polled = server.poll();
    EXPECT_EQ(polled, 0);
    EXPECT_TRUE(server.isClientConnected(1));
    EXPECT_FALSE(server.isClientConnected(2));
}

TEST_F(TcpServerTest, LowerIdIsServedFirst)
{
    TcpClient a, b;
    ASSERT_TRUE(loopback::connect(server, a, 1));
    ASSERT_TRUE(loopback::connect(server, b, 2));
    ASSERT_TRUE(b.send("from b"));
    ASSERT_TRUE(a.send("from a"));
    std::string data;
    // b sent first, yet id 1 is served first: poll looks at the lower id before the higher one.
    EXPECT_EQ(server.poll(&data), 1);
    EXPECT_EQ(data, "from a");
    EXPECT_EQ(server.poll(&data), 2);
    EXPECT_EQ(data, "from b");
}

TEST_F(TcpServerTest, ThirtyThirdConnectionIsClosedAtOnce)
{
    std::vector<std::unique_ptr<TcpClient>> clients;
    // Thirty-two clients fill ids 1 to 32, the server's limit.
    for (int id = 1; id <= 32; ++id) {
        clients.push_back(std::make_unique<TcpClient>());
        ASSERT_TRUE(loopback::connect(server, *clients.back(), id)) << id;
    }
    TcpClient extra;
    ASSERT_TRUE(extra.connect(loopback::address(server).c_str()));
    const auto end = waitGuardEnd();
    // The extra client only notices the close when it receives, so each round polls the server and
    // then receives.
    while (extra.isOpen() && !waitGuardPassed(end, "the server to close the connection past its limit")) {
        server.poll();
        extra.receive();
    }
    EXPECT_FALSE(extra.isOpen());
    for (int id = 1; id <= 32; ++id)
        EXPECT_TRUE(server.isClientConnected(id)) << id;
}

TEST_F(TcpServerTest, DisconnectFreesTheId)
{
    TcpClient a, b;
    ASSERT_TRUE(loopback::connect(server, a, 1));
    ASSERT_TRUE(loopback::connect(server, b, 2));
    a.close();
    const auto end = waitGuardEnd();
    while (server.isClientConnected(1) && !waitGuardPassed(end, "the server to see the client leave"))
        EXPECT_EQ(server.poll(), 0);
    EXPECT_FALSE(server.isClientConnected(1));
    TcpClient c;
    ASSERT_TRUE(loopback::connect(server, c, 1)); // the lowest free id again
    EXPECT_TRUE(server.isClientConnected(2));
}

TEST_F(TcpServerTest, IdRules)
{
    TcpClient a;
    ASSERT_TRUE(loopback::connect(server, a, 1));
    // For ids 0 and 33 sendTo returns true. For id 2, which has no client, an empty send succeeds
    // and a real one fails.
    EXPECT_TRUE(server.sendTo("x", 33));
    EXPECT_TRUE(server.sendTo("x", 0));
    EXPECT_TRUE(server.sendTo("", 2));
    EXPECT_FALSE(server.sendTo("x", 2));
    for (int id : {0, 33}) {
        // Closing ids 0 and 33 does not touch client 1.
        server.closeClient(id);
        EXPECT_FALSE(server.isClientConnected(id));
    }
    EXPECT_TRUE(server.isClientConnected(1));
    ASSERT_TRUE(server.sendTo("to a", 1));
    EXPECT_EQ(loopback::receiveBytes(a, 4), "to a");
    server.closeClient(1);
    EXPECT_FALSE(server.isClientConnected(1));
    // Once client 1 is closed, sending to id 1 fails.
    EXPECT_FALSE(server.sendTo("x", 1));
}

TEST_F(TcpServerTest, CloseAllEndsEveryConnection)
{
    TcpClient a;
    ASSERT_TRUE(loopback::connect(server, a, 1));
    // closeAll also stops listening, and the peer sees its connection end.
    server.closeAll();
    EXPECT_FALSE(server.isListening());
    EXPECT_FALSE(server.isClientConnected(1));
    EXPECT_EQ(loopback::receiveBytes(a, 1), "");
    EXPECT_FALSE(a.isOpen());
    ASSERT_TRUE(server.listen(0, true)); // listening again after closing
}

// Two hundred clients one after another, each sending a message that the
// server echoes back: nothing may be lost and every id must be freed again.
TEST_F(TcpServerTest, TwoHundredClientsInTurn)
{
    // Every client takes id 1, so that id must be freed after each one leaves before the next can
    // connect.
    for (int n = 0; n < 200; ++n) {
        TcpClient client;
        ASSERT_TRUE(loopback::connect(server, client, 1)) << n;
        std::string message = "message " + std::to_string(n);
        ASSERT_TRUE(client.send(message));
        std::string data;
        ASSERT_EQ(loopback::pollData(server, data), 1) << n;
        ASSERT_EQ(data, message);
        // The server echoes the message back to id 1.
        ASSERT_TRUE(server.sendTo(data, 1));
        ASSERT_EQ(loopback::receiveBytes(client, message.size()), message);
        client.close();
        const auto end = waitGuardEnd();
        // The client is closed, and the server is polled until it sees id 1 leave.
        while (server.isClientConnected(1) && !waitGuardPassed(end, "the server to see the client leave"))
            server.poll();
        ASSERT_FALSE(server.isClientConnected(1)) << n;
    }
}

} // namespace
