#pragma once
// A tiny HTTP server on the loopback address for tests of code that fetches.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace testsupport {

// A server on 127.0.0.1 for exactly one request: it answers with `response`, or, when silent,
// reads the request and never answers (the client has to give up).
class OneRequestServer {
public:
    explicit OneRequestServer(std::string response, bool silent = false)
        : response_(std::move(response)), silent_(silent) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 1);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~OneRequestServer() {
        ::shutdown(listen_, SHUT_RDWR);  // wakes accept() if nobody came
        if (const int c = client_.load(); c >= 0) ::shutdown(c, SHUT_RDWR);
        thread_.join();
        ::close(listen_);
    }
    std::string url(const std::string& path = "/settings.json") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The request as received; complete once the fetch has finished.
    std::string request() const { return request_; }

private:
    void Serve() {
        const int c = ::accept(listen_, nullptr, nullptr);
        if (c < 0) return;
        client_ = c;
        char buf[2048];
        while (request_.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request_.append(buf, static_cast<std::size_t>(n));
        }
        if (silent_) {
            while (::recv(c, buf, sizeof buf, 0) > 0) {
            }
        } else {
            ::send(c, response_.data(), response_.size(), MSG_NOSIGNAL);
        }
        client_ = -1;
        ::close(c);
    }

    std::string response_;
    bool silent_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<int> client_{-1};
    std::string request_;
    std::thread thread_;
};

inline std::string HttpAnswer(int code, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(code) + (code == 200 ? " OK" : " Not Found") +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// A port nobody listens on.
inline int ClosedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
}

}  // namespace testsupport
