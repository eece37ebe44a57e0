// The socket library flag, the host:port rule and TcpClient against a real
// loopback server.
#include "engine/data/host_port.h"
#include "engine/data/network.h"
#include "loopback.h"
#include "tests/misbehaving_server.h"

#include <gtest/gtest.h>

namespace {

TEST(Network, StartupOnceAndCleanupWhenStarted)
{
    Network& net = Network::instance();
    // The instance is shared by every test, so it is cleaned up first to start from the
    // not-started state.
    net.cleanup();
    EXPECT_FALSE(net.isStarted());
    net.cleanup(); // not started: nothing happens
    EXPECT_FALSE(net.isStarted());
    EXPECT_TRUE(net.startup());
    // A second startup also returns true and the library stays started.
    EXPECT_TRUE(net.startup());
    EXPECT_TRUE(net.isStarted());
    EXPECT_TRUE(net.started(false, false)); // switch off: only reads
    EXPECT_FALSE(net.started(false, true));
    // setStarted(true) returns true and leaves the library started.
    EXPECT_TRUE(net.setStarted(true));
    EXPECT_TRUE(net.isStarted());
}

TEST(Network, ConnectSocketRefusesNullVariable)
{
    // The call refuses a null socket variable and returns false.
    EXPECT_FALSE(Network::connectSocket(nullptr, 0x0100007F, 80));
}

TEST(HostPort, Table)
{
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    // Without a colon the port is 80. Digits are read up to the first non-digit, so "h:80abc"
    // gives 80 and "h:1:2" gives 1. The port must lie between 1 and 65535. No digits give port 0
    // and fail, and both "h:65536" and an overlong number leave 65536 and fail.
    const Case cases[] = {
        {"example.net", true, "example.net", 80},
        {"h:65535", true, "h", 65535},
        {"h:65536", false, "h", 65536},
        {"h:0", false, "h", 0},
        {"h:", false, "h", 0},
        {"h:80abc", true, "h", 80},
        {"h:abc", false, "h", 0},
        {"h:99999999999999999999", false, "h", 65536},
        {"h:1:2", true, "h", 1},
    };
    for (const Case& c : cases) {
        std::string host;
        // Starting from -1 shows that splitHostPort writes port even when it fails.
        int port = -1;
        EXPECT_EQ(splitHostPort(c.text, host, port), c.ok) << c.text;
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

class TcpClientTest : public ::testing::Test {
protected:
    // Port 0 asks the system for a free port, and each test reads the chosen one from
    // server.port().
    void SetUp() override { ASSERT_TRUE(server.listen(0, true)); }
    TcpServer server;
    TcpClient client;
};

TEST_F(TcpClientTest, ClosedClientSendsAndReceivesNothing)
{
    EXPECT_FALSE(client.isOpen());
    client.close();
    // A closed client treats an empty send as done, but any real bytes fail.
    EXPECT_TRUE(client.send(""));
    EXPECT_FALSE(client.send("x"));
    std::string out = "old";
    // receive clears the caller's string even when it fails.
    EXPECT_FALSE(client.receive(&out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(client.receive());
}

TEST_F(TcpClientTest, RefusedTextsLeaveTheClientClosed)
{
    ASSERT_TRUE(loopback::connect(server, client, 1));
    // Every connect starts by closing what was open.
    for (const char* text : {"", "127.0.0.1:0", "127.0.0.1:65536", "127.0.0.1:"}) {
        EXPECT_FALSE(client.connect(text)) << text;
        EXPECT_FALSE(client.isOpen()) << text;
    }
    // Null text and a null address are refused as well.
    EXPECT_FALSE(client.connect(nullptr));
    EXPECT_FALSE(client.connectAddress(nullptr, server.port()));
}

TEST_F(TcpClientTest, ConnectsWithTrailingLettersAfterPortAndByAddress)
{
    // The trailing letters after the port are ignored, as the host:port rule allows.
    std::string text = loopback::address(server) + "abc";
    ASSERT_TRUE(client.connect(text.c_str()));
    // The server numbers accepted clients in turn, so the second connection gets id 2.
    EXPECT_TRUE(loopback::acceptInto(server, 1));
    TcpClient second;
    ASSERT_TRUE(second.connectAddress("127.0.0.1", server.port()));
    EXPECT_TRUE(loopback::acceptInto(server, 2));
}

TEST_F(TcpClientTest, ReceivesInChunksThenSeesThePeerClose)
{
    ASSERT_TRUE(loopback::connect(server, client, 1));
    std::string sent;
    for (int i = 0; i < 1000; ++i)
        sent += char('a' + i % 26);
    // Sent in uneven pieces; the client takes at most 256 bytes a call.
    for (size_t at = 0; at < sent.size(); at += 300)
        ASSERT_TRUE(server.sendTo(sent.substr(at, 300), 1));
    // The four pieces of 300, 300, 300 and 100 bytes come back whole and in order.
    EXPECT_EQ(loopback::receiveBytes(client, sent.size()), sent);
    server.closeClient(1);
    // Asking for one more byte after the server's close returns nothing and leaves the client
    // closed.
    EXPECT_EQ(loopback::receiveBytes(client, 1), "");
    EXPECT_FALSE(client.isOpen());
    EXPECT_FALSE(client.receive());
}

// Either way the client closes, but only the peer's orderly end is an end: a
// reset after some bytes is an error, and so is nothing of the kind when we
// hang up ourselves. A new connection starts with no end seen.
TEST(TcpClientEnd, ThePeersEndIsToldApartFromAReset)
{
    const std::string bytes = "HTTP/1.1 200 OK\r\n\r\nhalf of";
    for (MisbehavingServer::End end : {MisbehavingServer::End::Close, MisbehavingServer::End::Reset}) {
        const bool orderly = end == MisbehavingServer::End::Close;
        SCOPED_TRACE(orderly ? "close" : "reset");
        MisbehavingServer server(bytes, end);
        TcpClient client;
        ASSERT_TRUE(client.connect(server.address().c_str()));
        ASSERT_TRUE(client.send("GET / HTTP/1.1\r\n\r\n"));
        // Asking for one byte more than was sent makes receiveBytes read until the connection
        // ends.
        EXPECT_EQ(loopback::receiveBytes(client, bytes.size() + 1), bytes);
        EXPECT_FALSE(client.isOpen());
        EXPECT_EQ(client.peerEnded(), orderly);
        EXPECT_FALSE(client.receive());
        EXPECT_EQ(client.peerEnded(), orderly) << "a closed client keeps how it ended";
        // A fresh connection resets peerEnded to false.
        ASSERT_TRUE(client.connect(server.address().c_str()));
        EXPECT_FALSE(client.peerEnded());
        client.close();
        EXPECT_FALSE(client.peerEnded()) << "our own close is no end of the peer";
    }
}

TEST_F(TcpClientTest, SendReachesTheServer)
{
    ASSERT_TRUE(loopback::connect(server, client, 1));
    ASSERT_TRUE(client.send("hello"));
    std::string data;
    // pollData returns the id the data came from: the one client connected as 1.
    EXPECT_EQ(loopback::pollData(server, data), 1);
    EXPECT_EQ(data, "hello");
}

TEST_F(TcpClientTest, SendingToAResetPeerFailsWithoutKillingTheProcess)
{
    ASSERT_TRUE(loopback::connect(server, client, 1));
    ASSERT_TRUE(client.send("unread"));
    server.closeClient(1); // unread data: the peer resets
    bool failed = false;
    // Sends are repeated until one fails or the guard time runs out, since the reset may need more
    // than one send to appear.
    const auto end = waitGuardEnd();
    while (!failed && !waitGuardPassed(end, "a send to fail once the peer has reset"))
        failed = !client.send("more");
    EXPECT_TRUE(failed);
    EXPECT_FALSE(client.isOpen());
}

} // namespace
