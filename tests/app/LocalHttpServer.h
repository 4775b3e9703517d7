/*
 * Runs a blocking accept loop on one background thread, so connections are answered one after
 * another. The constructor has the socket listening and the port known before the thread starts,
 * which lets a test use url() at once. The destructor raises stop_, which the loop polls, and
 * joins the thread before the socket is closed.
 */
#pragma once
// A one-page HTTP server on 127.0.0.1 for tests: every request gets the same body, after an
// optional delay. It listens on a free port from construction until destruction.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace apptest {

class LocalHttpServer {
public:
    explicit LocalHttpServer(std::string body, std::chrono::milliseconds delay = {})
        : body_(std::move(body)), delay_(delay) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port; getsockname below reads back which one it
        // took.
        addr.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd_, 8);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        stop_ = true;
        // Joining before close keeps Serve from polling a descriptor that is already closed.
        thread_.join();
        close(fd_);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/settings.json"; }
    int requests() const { return requests_; }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 50 ms timeout brings the loop back to check stop_ even when no client connects.
            if (poll(&p, 1, 50) <= 0) continue;
            const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            std::string request;
            char buf[4096];
            // Reads up to the blank line that ends the headers. A client that is silent for 2
            // seconds or hangs up ends the wait, and is still counted and answered.
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd q{c, POLLIN, 0};
                if (poll(&q, 1, 2000) <= 0) break;
                const ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            ++requests_;
            // Sleeps in 10 ms slices so that a long delay does not hold up the destructor.
            for (auto waited = std::chrono::milliseconds(0); waited < delay_ && !stop_;
                 waited += std::chrono::milliseconds(10))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                     std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n";
            const std::string all = head + body_;
            for (std::size_t sent = 0; sent < all.size();) {
                // MSG_NOSIGNAL turns a client that has gone away into an error return, where
                // SIGPIPE would end the test process. send may take part of the data, hence the
                // loop.
                const ssize_t n = send(c, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            close(c);
        }
    }

    std::string body_;
    std::chrono::milliseconds delay_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

}  // namespace apptest
