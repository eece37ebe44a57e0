// TcpServer under a stream of short connections on loopback: 200 clients one
// after another, each sending a message that the server echoes back.
#include "engine/data/tcp_client.h"
#include "engine/data/tcp_server.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// One client's whole visit; false when anything was lost on the way.
bool visit(TcpServer& server, const std::string& address, const std::string& message)
{
    TcpClient client;
    if (!client.connect(address.c_str()))
        return false;
    for (int i = 0; i < 100 && !server.isClientConnected(1); ++i)
        server.poll();
    if (!client.send(message))
        return false;
    std::string data;
    int id = 0;
    for (int i = 0; i < 100 && id == 0; ++i)
        id = server.poll(&data);
    if (id != 1 || data != message || !server.sendTo(data, 1))
        return false;
    std::string echo;
    for (int i = 0; i < 100 && echo.empty(); ++i)
        client.receive(&echo);
    client.close();
    for (int i = 0; i < 100 && server.isClientConnected(1); ++i)
        server.poll();
    return echo == message && !server.isClientConnected(1);
}

void BM_TwoHundredClientsInTurn(benchmark::State& state)
{
    TcpServer server;
    if (!server.listen(0, true)) {
        state.SkipWithError("cannot listen on loopback");
        return;
    }
    const std::string address = "127.0.0.1:" + std::to_string(server.port());
    int64_t lost = 0;
    for (auto _ : state) {
        for (int n = 0; n < 200; ++n)
            lost += visit(server, address, "message " + std::to_string(n)) ? 0 : 1;
    }
    state.SetItemsProcessed(state.iterations() * 200);
    state.counters["lost"] = double(lost);
    if (lost != 0)
        state.SkipWithError("messages were lost");
}
BENCHMARK(BM_TwoHundredClientsInTurn)->Unit(benchmark::kMillisecond);

} // namespace
