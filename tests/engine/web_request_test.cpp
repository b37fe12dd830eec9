/*
 * Runs real requests against an HTTP server inside the test process, bound to the loopback
 * address, and checks the status, error text, headers, body and byte counts the client reports.
 * The server fixture binds a fresh port and starts its thread in SetUp, then stops and joins it in
 * TearDown. A test creates a request, sets headers or limits before Send, and polls isDone from
 * the test thread before it reads the results. The abort test also watches the byte count while
 * the transfer is still open. The raw-socket, file and scheme tests at the end do without the
 * fixture's server.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/web/WebClient.h"
#include "engine/web/WebRequest.h"
#include "support/TempDir.h"

namespace {

using Engine::WebRequest;
using namespace std::chrono_literals;

// Polls every 2 ms against the steady clock, so a change of the system time can't shift the limit.
// A request that never ends gives false instead of hanging the test, and the last isDone call
// still counts one that finishes right at the deadline.
bool WaitDone(const std::shared_ptr<WebRequest>& r, std::chrono::milliseconds limit = 10s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!r->isDone() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(2ms);
    return r->isDone();
}

struct WebServer : ::testing::Test {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Set by the test thread and read by the server's handler threads, hence atomic. It ends the
    // waiting loops of /stall and /slow early.
    std::atomic<bool> release{false};

    void SetUp() override {
        server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Seen", req.get_header_value("X-Token"));
            res.set_content("hello world", "text/plain");
        });
        server.Get("/html500", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("<html>oops</html>", "text/html");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            std::string body(200000, 'x');
            // The letters repeat every 26 bytes, so byte 0 and byte 26 are both 'a'.
            for (size_t i = 0; i < body.size(); ++i) body[i] = char('a' + i % 26);
            res.set_content(body, "application/octet-stream");
        });
        server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the reply for up to 300 x 10 ms, about 3 s, unless `release` is set first.
            // That has to stay longer than the timeout used in the timeout test.
            for (int i = 0; i < 300 && !release; ++i) std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [this](size_t, httplib::DataSink& sink) {
                                                 // Ten bytes go out before the wait, so the client
                                                 // holds part of a body while the response is still
                                                 // open. A chunked response carries no
                                                 // Content-Length, and its end is known only when
                                                 // done() is called.
                                                 sink.write("0123456789", 10);
                                                 for (int i = 0; i < 300 && !release; ++i)
                                                     std::this_thread::sleep_for(10ms);
                                                 sink.done();
                                                 return true;
                                             });
        });
        server.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello");
        });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body + "|" + req.get_header_value("Content-Type"), "text/plain");
        });
        server.set_keep_alive_max_count(1);  // so stop() need not wait for idle connections
        // Binding on the test thread makes the port known before any Url() call.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        // The accept loop runs on its own thread. The wait on is_running keeps a test, and the
        // stop() in TearDown, from running before that loop has begun.
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        // Must come before stop and join: a handler still in its loop then leaves within about 10
        // ms, where the join could otherwise wait up to 3 s for it.
        release = true;
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
};

TEST_F(WebServer, SuccessfulGetWithHeaders) {
    auto r = WebRequest::Get(Url("/hello"));
    r->SetRequestHeader("X-Token", "first");
    r->SetRequestHeader("x-token", "abc");  // same name again replaces the value
    r->Send();
    ASSERT_TRUE(WaitDone(r));
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->error(), "");
    EXPECT_FALSE(r->isNetworkError());
    EXPECT_FALSE(r->isHttpError());
    EXPECT_EQ(r->text(), "hello world");
    // The handler copies the X-Token it received into X-Seen, so "abc" shows that the second value
    // reached the server. Asking for "x-seen" also checks that response header names are looked up
    // without regard to case.
    EXPECT_EQ(r->GetResponseHeader("x-seen"), "abc");
    EXPECT_EQ(r->downloadedBytes(), 11u);
    EXPECT_FLOAT_EQ(r->downloadProgress(), 1.0f);
}

// An error status is a finished exchange: it sets isHttpError and leaves isNetworkError false, and
// the error text is the response's status line. No handler is registered for /missing, so the
// server library answers 404 by itself.
TEST_F(WebServer, HttpErrorStatusesKeepBodyAndNameTheStatus) {
    struct Case {
        std::string path;
        int64_t code;
        std::string error;
    };
    for (const Case& c : {Case{"/html500", 500, "HTTP/1.1 500 Internal Server Error"},
                          Case{"/missing", 404, "HTTP/1.1 404 Not Found"}}) {
        auto r = WebRequest::Get(Url(c.path));
        r->Send();
        ASSERT_TRUE(WaitDone(r));
        EXPECT_EQ(r->responseCode(), c.code) << c.path;
        EXPECT_TRUE(r->isHttpError()) << c.path;
        EXPECT_FALSE(r->isNetworkError()) << c.path;
        EXPECT_EQ(r->error(), c.error);
    }
}

TEST_F(WebServer, RangeRequestAnswersPartialContent) {
    auto r = WebRequest::Get(Url("/big"));
    // An open-ended range from 199990 in a body of 200000 covers bytes 199990 to 199999, which is
    // 10 bytes. The server library cuts the body, as the handler knows nothing of ranges.
    // expectedBytes is then the length of the part, not of the whole.
    r->SetRequestHeader("Range", "bytes=199990-");
    r->Send();
    ASSERT_TRUE(WaitDone(r));
    EXPECT_EQ(r->responseCode(), 206);
    EXPECT_EQ(r->GetResponseHeader("Content-Range"), "bytes 199990-199999/200000");
    EXPECT_EQ(r->data().size(), 10u);
    EXPECT_EQ(r->expectedBytes(), 10);
}

TEST_F(WebServer, TimeoutAndRefusedHaveTheirExactTexts) {
    auto slow = WebRequest::Get(Url("/stall"));
    // Has to run out before the handler's 3 s wait does, or the request would succeed with "late".
    slow->timeout = 1;
    slow->Send();
    ASSERT_TRUE(WaitDone(slow));
    EXPECT_EQ(slow->error(), "Request timeout");
    EXPECT_TRUE(slow->isNetworkError());

    // A port that was just free: nothing listens there.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so bind picks a free one and getsockname reads it back. Once the socket
    // is closed, a connection to that port is refused.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    // The port in the address is in network byte order, so ntohs turns it into the number the URL
    // needs.
    auto refused =
        WebRequest::Get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x");
    refused->Send();
    ASSERT_TRUE(WaitDone(refused));
    EXPECT_EQ(refused->error(), "Cannot connect to destination host");
    // No response arrived, so there is no status to report and the code stays 0.
    EXPECT_EQ(refused->responseCode(), 0);
}

TEST_F(WebServer, RedirectsFollowedOrNot) {
    auto follow = WebRequest::Get(Url("/moved"));
    follow->Send();
    ASSERT_TRUE(WaitDone(follow));
    EXPECT_EQ(follow->responseCode(), 200);
    EXPECT_EQ(follow->text(), "hello world");

    auto stay = WebRequest::Get(Url("/moved"));
    // With a limit of 0 the 302 itself becomes the result, and its Location header can be read.
    // The request above leaves the limit at its default and ends with the status and body of
    // /hello.
    stay->redirectLimit = 0;
    stay->Send();
    ASSERT_TRUE(WaitDone(stay));
    EXPECT_EQ(stay->responseCode(), 302);
    EXPECT_EQ(stay->GetResponseHeader("Location"), "/hello");
}

TEST_F(WebServer, AbortKeepsTheBytesReceived) {
    auto r = WebRequest::Get(Url("/slow"));
    r->Send();
    // Waits for the first ten bytes instead of sleeping a fixed time. An abort before they arrive
    // would leave nothing to check afterwards.
    auto end = std::chrono::steady_clock::now() + 5s;
    while (r->downloadedBytes() < 10 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(2ms);
    ASSERT_EQ(r->downloadedBytes(), 10u);
    EXPECT_FALSE(r->isDone());
    r->Abort();
    // The 2 s limit is shorter than the handler's 3 s hold, so the request has to end through the
    // abort and not because the server finished the body.
    ASSERT_TRUE(WaitDone(r, 2s));
    EXPECT_EQ(r->error(), "Request aborted");
    EXPECT_EQ(r->data(), "0123456789");
}

TEST_F(WebServer, PostSendsBodyAndContentType) {
    auto r = WebRequest::Post(Url("/echo"), "payload", "application/json");
    r->Send();
    ASSERT_TRUE(WaitDone(r));
    EXPECT_EQ(r->text(), "payload|application/json");
}

TEST_F(WebServer, ParallelDownloadsAllComplete) {
    std::vector<std::shared_ptr<WebRequest>> all;
    // Sends the six requests before waiting for the first, so that their transfers can overlap.
    // The vector keeps the requests alive until they are checked.
    for (int i = 0; i < 6; ++i) {
        all.push_back(WebRequest::Get(Url("/big")));
        all.back()->Send();
    }
    for (auto& r : all) {
        ASSERT_TRUE(WaitDone(r));
        EXPECT_EQ(r->data().size(), 200000u);
        EXPECT_EQ(r->expectedBytes(), 200000);
    }
}

// A peer that promises more body than it sends, then closes.
TEST(WebRequestRaw, BrokenTransferIsFailedToReceive) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::listen(listener, 1);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    // The socket is already listening, so a connection made before accept runs waits in its queue.
    // The thread serves one connection and ends.
    std::thread peer([listener] {
        int c = ::accept(listener, nullptr, nullptr);
        // Takes in the request before answering, because closing a socket with unread input can
        // reset the connection and lose the reply.
        char buf[4096];
        (void)::recv(c, buf, sizeof buf, 0);
        // Promises 1000 bytes and sends 10, so the connection closes 990 bytes short.
        std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nabcdefghij";
        (void)::send(c, head.data(), head.size(), MSG_NOSIGNAL);
        ::close(c);
    });
    auto r = WebRequest::Get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/f");
    r->Send();
    ASSERT_TRUE(WaitDone(r));
    // The thread uses the listener in accept, so it is joined before the listener is closed.
    peer.join();
    ::close(listener);
    EXPECT_EQ(r->error(), "Failed to receive data");
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_EQ(r->data(), "abcdefghij");
    // The announced length is kept as it was, next to the ten bytes that did arrive.
    EXPECT_EQ(r->expectedBytes(), 1000);
}

TEST(WebRequestFile, FileUrlsReadBuiltInFiles) {
    KivTest::TempDir dir;
    auto file = dir.Write("a/list.json", "{\"x\":1}");
    auto ok = WebRequest::Get("file://" + file.string());
    ok->Send();
    // There is no waiting here: a file request has to be done by the time Send returns, whether or
    // not the file exists.
    ASSERT_TRUE(ok->isDone());
    EXPECT_EQ(ok->text(), "{\"x\":1}");
    EXPECT_EQ(ok->error(), "");
    auto missing = WebRequest::Get("file://" + (dir / "none.json").string());
    missing->Send();
    ASSERT_TRUE(missing->isDone());
    EXPECT_TRUE(missing->isNetworkError());
    EXPECT_FALSE(missing->error().empty());
}

TEST(WebRequestUrl, OnlyHttpSchemesGoToTheNetwork) {
    auto r = WebRequest::Get("ftp://127.0.0.1/x");
    r->Send();
    ASSERT_TRUE(WaitDone(r));
    // Another scheme ends as a network error through the normal result, so the caller needs no
    // separate check of the URL.
    EXPECT_TRUE(r->isNetworkError());
}

}  // namespace
