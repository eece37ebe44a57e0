// http_client.cpp -- the engine's HTTP request text and its blocking collect loop.
#include "engine/data/http_client.h"

#include "engine/data/host_port.h"
#include "engine/data/tcp_client.h"
#include "engine/platform/clock.h"

namespace HttpClient {

namespace {
const char kScheme[] = "http://";

std::string requestText(const std::string& host, const std::string& path,
                        const std::string& extraHeaders, const std::string& body)
{
    std::string text = body.empty() ? "GET " : "POST ";
    text += path + " HTTP/1.1\r\n";
    text += "Connection: close\r\n";
    // The host alone: the Host line never carries the port.
    text += "Host: " + host + "\r\n";
    text += extraHeaders;
    if (!body.empty()) {
        text += "Content-type: application/x-www-form-urlencoded\r\n";
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    text += "\r\n";
    text += body;
    return text;
}
} // namespace

bool splitUrl(const std::string& url, std::string& host, std::string& path, int& port)
{
    host = url;
    path.clear();
    port = 80;
    size_t scheme = host.find(kScheme);
    if (scheme != std::string::npos)
        host.erase(0, scheme + sizeof kScheme - 1);
    size_t slash = host.find('/');
    if (slash != std::string::npos) {
        path = host.substr(slash);
        host.resize(slash);
    }
    if (path.empty())
        path.push_back('/');
    std::string hostPort = host;
    splitHostPort(hostPort, host, port);
    // A line break in the host would end the Host line and let the URL add headers.
    bool badHost = host.empty() || host.find_first_of("\r\n") != std::string::npos;
    if (port < 1 || port > 65534 || badHost) {
        host.clear();
        path.clear();
        port = 0;
        return false;
    }
    return true;
}

bool request(const std::string& url, std::string& response, const std::string& extraHeaders,
             const std::string& body, uint32_t timeoutMs)
{
    response.clear();
    std::string host, path;
    int port = 0;
    if (!splitUrl(url, host, path, port))
        return false;
    std::string target = host;
    if (port != 80)
        target.append(1, ':').append(std::to_string(port));
    TcpClient client;
    if (!client.connect(target.c_str()))
        return false;
    if (!client.send(requestText(host, path, extraHeaders, body)))
        return false;
    // Wall time on the monotonic tick count; unsigned difference survives its wrap.
    uint32_t start = Platform::tickCount();
    std::string chunk;
    while (client.isOpen()) {
        if (timeoutMs != 0 && Platform::tickCount() - start >= timeoutMs) {
            client.close();
            return false;  // what arrived may be only part of the answer
        }
        client.receive(&chunk);
        response += chunk;
        if (response.size() > kMaxResponseBytes) {
            response.resize(kMaxResponseBytes);
            return false;
        }
    }
    // The receive closed it: the server's end, or a reset that cut the answer.
    return client.peerEnded();
}

void headerValue(const std::string& header, const std::string& name, std::string& value)
{
    if (header.empty() || name.empty())
        return;
    // Framed by line ends so that the first line is found and no name matches inside another.
    std::string text = "\r\n" + header + "\r\n";
    std::string key = "\r\n" + name + ": ";
    size_t at = text.find(key);
    if (at == std::string::npos) {
        value.clear();
        return;
    }
    size_t start = at + key.size();
    value = text.substr(start, text.find("\r\n", start) - start);
}

void splitResponse(const std::string& response, std::string& header, std::string& body)
{
    size_t blank = response.find("\r\n\r\n");
    if (blank == std::string::npos) {
        header.clear();
        body.clear();
        return;
    }
    header = response.substr(0, blank);
    body = response.substr(blank + 4);
}

} // namespace HttpClient
