/*
 * Runs a one-thread HTTP/1.1 server on the loopback interface whose answers come from a
 * caller-supplied script. The constructor binds port 0 so the kernel picks a free port, reads that
 * port back, and only then starts the thread running serve. serve polls the listener in 50 ms
 * steps so it notices m_stop. Each accepted connection is read until its head and Content-Length
 * body are in, then logged under m_mutex, answered and closed before the next accept. The test
 * thread may call Log and RequestCount while the server runs. The destructor sets m_stop and joins
 * the thread before closing the listener.
 */
#pragma once

// A scripted HTTP/1.1 peer on 127.0.0.1 (an ephemeral port) for the
// web-service tests: every request is logged (method, target, headers,
// body) and answered by the script, one request per connection. A reply
// can also be cut short (Content-Length promised, fewer bytes sent, then
// the connection closed) or stall after its first bytes until the client
// goes away or the peer stops.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace servicetest {

// headers keeps only the last value when a name repeats, because parseHead assigns by key.
struct PeerRequest {
    std::string method;
    std::string target;
    std::string headText; // request line and headers, as received
    std::map<std::string, std::string> headers; // names lower-cased
    std::string body;

    // The map compares names exactly, so callers must pass lower-case names such as
    // "content-length". An absent header and an empty one both give an empty string; HasHeader
    // tells them apart.
    std::string Header(const std::string& name) const
    {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
    bool HasHeader(const std::string& name) const { return headers.count(name) != 0; }
};

// answer turns this into a status line, then the extra headers in their order, then an optional
// Content-Length computed from body.size().
struct PeerReply {
    // Normal sends the whole body. CutShort sends the first half by integer division, so a 5-byte
    // body sends 2 bytes while announcing 5. Stall sends only the first byte and then waits.
    enum class Mode { Normal, CutShort, Stall };
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // With false, no length line is written, and the client can only find the body's end when the
    // connection closes.
    bool sendContentLength = true;
    Mode mode = Mode::Normal;

    // Gives a reply with no extra headers, a Content-Length line and Normal mode.
    static PeerReply Text(std::string body, int status = 200)
    {
        PeerReply reply;
        reply.status = status;
        reply.body = std::move(body);
        return reply;
    }
};

class LoopbackPeer {
public:
    using Script = std::function<PeerReply(const PeerRequest&)>;

    // Throws std::runtime_error when the socket cannot be made, bound or put into listening. The
    // setenv calls change the environment of the whole test process, not just this peer.
    explicit LoopbackPeer(Script script) : m_script(std::move(script))
    {
        // A proxy configured on the machine must not stand between the
        // client and its peer.
        ::setenv("no_proxy", "127.0.0.1,localhost", 1);
        ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listener < 0)
            throw std::runtime_error("no socket");
        const int on = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets several peers run at once, as the redirect tests need, without choosing
        // ports by hand.
        address.sin_port = 0;
        // A backlog of 16 lets further clients wait while serve handles one connection at a time.
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_listener, 16) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        // getsockname reports the port in network byte order.
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    // join can wait for the current connection to finish. An idle loop or a stalled reply rechecks
    // m_stop every 50 ms, but a client that has sent only part of a request holds readRequest for
    // up to 5 s.
    ~LoopbackPeer()
    {
        m_stop = true;
        // The thread must end before close, so serve never polls a descriptor that is closed or
        // already reused.
        m_thread.join();
        ::close(m_listener);
    }

    int Port() const { return m_port; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // The copy is taken under the lock, so the caller can inspect it while the server goes on
    // appending.
    std::vector<PeerRequest> Log() const
    {
        const std::lock_guard lock(m_mutex);
        return m_log;
    }
    std::size_t RequestCount() const
    {
        const std::lock_guard lock(m_mutex);
        return m_log.size();
    }

private:
    // An accept failure is ignored and the loop tries again.
    void serve()
    {
        while (!m_stop) {
            pollfd waiting{m_listener, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            // answer runs on this thread, so a second client stays in the backlog until the first
            // connection is closed.
            answer(connection);
            ::close(connection);
        }
    }

    // Reads until the head is complete and the announced body has arrived.
    bool readRequest(int connection, PeerRequest& request)
    {
        std::string data;
        char buffer[65536];
        std::size_t headEnd = std::string::npos;
        std::size_t bodyLength = 0;
        while (true) {
            // The head is parsed only once, on the first pass that finds the blank line.
            if (headEnd == std::string::npos) {
                headEnd = data.find("\r\n\r\n");
                if (headEnd != std::string::npos) {
                    request.headText = data.substr(0, headEnd);
                    parseHead(request);
                    // A missing Content-Length counts as a body of 0 bytes.
                    bodyLength = std::stoul(request.Header("content-length").empty() ? "0"
                                                                                      : request.Header("content-length"));
                }
            }
            // The 4 is the length of the CR LF CR LF that ends the head.
            if (headEnd != std::string::npos && data.size() >= headEnd + 4 + bodyLength) {
                request.body = data.substr(headEnd + 4, bodyLength);
                return true;
            }
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, 5000) <= 0)
                return false;
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            data.append(buffer, static_cast<std::size_t>(got));
        }
    }

    // The first line is split at its first and last space, so "POST /a?b=c HTTP/1.1" gives method
    // "POST" and target "/a?b=c". Each later line is split at its first colon. Leading spaces are
    // trimmed from the value but trailing ones are kept, and a line without a colon is skipped.
    static void parseHead(PeerRequest& request)
    {
        std::size_t lineEnd = request.headText.find("\r\n");
        const std::string first = request.headText.substr(0, lineEnd);
        const std::size_t space = first.find(' ');
        request.method = first.substr(0, space);
        request.target = first.substr(space + 1, first.rfind(' ') - space - 1);
        while (lineEnd != std::string::npos) {
            const std::size_t start = lineEnd + 2;
            lineEnd = request.headText.find("\r\n", start);
            // headText stops before the blank line, so the last header has no CR LF; a length of
            // npos then takes the rest of the text.
            const std::string line = request.headText.substr(start, lineEnd == std::string::npos ? lineEnd : lineEnd - start);
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::string name = line.substr(0, colon);
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ')
                value.erase(0, 1);
            request.headers[name] = value;
        }
    }

    // Loops over partial sends and gives up quietly on an error or a zero return, for example when
    // the client has gone. MSG_NOSIGNAL keeps a closed client from raising SIGPIPE in the test
    // process.
    void sendAll(int connection, const std::string& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<std::size_t>(n);
        }
    }

    void answer(int connection)
    {
        PeerRequest request;
        if (!readRequest(connection, request))
            return;
        {
            const std::lock_guard lock(m_mutex);
            // The request is logged before the script runs, so a test sees it even when the reply
            // is cut short or stalls.
            m_log.push_back(request);
        }
        const PeerReply reply = m_script(request);
        // The reason phrase is always "Scripted". Connection: close tells the client not to reuse
        // the connection, which matches one request per connection.
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\nConnection: close\r\n";
        for (const auto& [name, value] : reply.headers)
            head += name + ": " + value + "\r\n";
        if (reply.sendContentLength)
            head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        head += "\r\n";
        switch (reply.mode) {
        case PeerReply::Mode::Normal:
            sendAll(connection, head + reply.body);
            break;
        case PeerReply::Mode::CutShort:
            sendAll(connection, head + reply.body.substr(0, reply.body.size() / 2));
            break;
        case PeerReply::Mode::Stall:
            // With an empty body, substr(0, 1) is empty, so only the head goes out.
            sendAll(connection, head + reply.body.substr(0, 1));
            // Until the client hangs up or the peer stops.
            while (!m_stop) {
                // POLLRDHUP reports the client's half-close. A non-blocking recv that returns 0 or
                // an error ends the wait, while a data byte from the client is consumed and the
                // wait goes on.
                pollfd closed{connection, POLLIN | POLLRDHUP, 0};
                if (::poll(&closed, 1, 50) > 0) {
                    char byte;
                    if (::recv(connection, &byte, 1, MSG_DONTWAIT) <= 0)
                        break;
                }
            }
            break;
        }
        // Reply sent: let the client read it before the close.
        ::shutdown(connection, SHUT_WR);
        char drain[256];
        pollfd readable{connection, POLLIN, 0};
        while (::poll(&readable, 1, 200) > 0 && ::recv(connection, drain, sizeof drain, 0) > 0) {
        }
    }

    Script m_script;
    int m_listener = -1;
    int m_port = 0;
    // Atomic because the destructor's thread writes it while serve and the Stall loop read it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // mutable so that the const Log and RequestCount can lock it.
    mutable std::mutex m_mutex;
    std::vector<PeerRequest> m_log;
};

} // namespace servicetest
