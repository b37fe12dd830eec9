/*
 * Checks the test resource server over real loopback connections, with the engine's web request as
 * the client and one request written by hand. The fixture starts a server that holds a single
 * 1000-byte file. Faults queued on that file's path are used up one per request, so the order of
 * AddFault calls and requests decides which answer comes back. Where it matters, the server's own
 * request log and peak concurrency are compared with what was sent.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/web/WebRequest.h"
#include "kivserve/ResourceServer.h"
#include "support/TempDir.h"

namespace {

using Engine::WebRequest;
using KivServe::Fault;
using namespace std::chrono_literals;

// Sends one GET and polls until it is done, for at most 10 s. Running out of time is recorded as a
// failure, but the request is returned either way, so the caller's own checks still run. An empty
// range sends no Range header.
std::shared_ptr<WebRequest> Fetch(const std::string& url, const std::string& range = "") {
    auto r = WebRequest::Get(url);
    if (!range.empty()) r->SetRequestHeader("Range", range);
    r->Send();
    auto end = std::chrono::steady_clock::now() + 10s;
    while (!r->isDone() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(2ms);
    EXPECT_TRUE(r->isDone()) << url;
    return r;
}

// Repeats the 23 letters A to W. Round offsets do not line up with a cycle of 23, so a body cut at
// the wrong place differs: byte 400 is 'J' (400 % 23 = 9), not 'A'.
std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char('A' + i % 23);
    return s;
}

struct ResourceServerTest : ::testing::Test {
    KivServe::ResourceServer server;
    std::string file = Pattern(1000);
    void SetUp() override {
        // The server is started before the file is put, so content can be added while it runs.
        server.Start();
        server.Put("/res/a.ab", file);
    }
    std::string Url(const std::string& p) { return server.BaseUrl() + p; }
};

TEST_F(ResourceServerTest, RangesAnswerAsTheUpdaterExpects) {
    struct Case {
        std::string range;
        int64_t code;
        std::string contentRange;
        std::string body;
    };
    // The last position in a byte range is inclusive, so bytes=0-9 is ten bytes. Position 1000 is
    // the first one past a 1000-byte file, hence 416 with the size alone.
    const Case cases[] = {
        {"", 200, "", file},
        {"bytes=400-", 206, "bytes 400-999/1000", file.substr(400)},
        {"bytes=0-9", 206, "bytes 0-9/1000", file.substr(0, 10)},
        {"bytes=990-5000", 206, "bytes 990-999/1000", file.substr(990)},  // clipped at the end
        {"bytes=1000-", 416, "bytes */1000", ""},
        {"pages=1-2", 200, "", file},  // not a byte range: the whole file
    };
    for (const auto& c : cases) {
        auto r = Fetch(Url("/res/a.ab"), c.range);
        EXPECT_EQ(r->responseCode(), c.code) << c.range;
        EXPECT_EQ(r->GetResponseHeader("Content-Range"), c.contentRange) << c.range;
        // Bodies are compared for successful answers alone; the text of an error answer is not
        // fixed here.
        if (c.code < 400) {
            EXPECT_EQ(r->data(), c.body) << c.range;
        }
    }
    // Each Fetch waits for its answer, so log entries stand in the order of the cases, and entry 1
    // is the open range from 400 with its 600 bytes. The 404 request below comes after this copy
    // was taken.
    auto log = server.Requests();
    ASSERT_EQ(log.size(), std::size(cases));
    EXPECT_EQ(log[1].range, "bytes=400-");
    EXPECT_EQ(log[1].status, 206);
    EXPECT_EQ(log[1].bodyBytesSent, 600);
    EXPECT_EQ(Fetch(Url("/res/none.ab"))->responseCode(), 404);
}

TEST_F(ResourceServerTest, FaultsApplyToSuccessiveRequestsInOrder) {
    server.AddFault("/res/a.ab", Fault::CloseAfter(100));
    server.AddFault("/res/a.ab", Fault::WithStatus(500, "<html>busy</html>"));
    server.AddFault("/res/a.ab", Fault::IgnoreRange());
    server.AddFault("/res/a.ab", Fault::Corrupt(5));

    auto cut = Fetch(Url("/res/a.ab"));
    // The connection drops after 100 bytes; the request fails but keeps what had arrived.
    EXPECT_EQ(cut->error(), "Failed to receive data");
    EXPECT_EQ(cut->data(), file.substr(0, 100));

    auto busy = Fetch(Url("/res/a.ab"));
    EXPECT_EQ(busy->responseCode(), 500);
    EXPECT_EQ(busy->data(), "<html>busy</html>");

    // The range is sent but the server acts as if it were not there, answering 200 with the whole
    // file from byte 0.
    auto whole = Fetch(Url("/res/a.ab"), "bytes=10-");
    EXPECT_EQ(whole->responseCode(), 200);
    EXPECT_EQ(whole->data(), file);

    auto bad = Fetch(Url("/res/a.ab"));
    // The length is unchanged and everything from byte 6 on matches, so the damage lies within the
    // first six bytes.
    ASSERT_EQ(bad->data().size(), file.size());
    EXPECT_NE(bad->data(), file);
    EXPECT_EQ(bad->data().substr(6), file.substr(6));

    EXPECT_EQ(Fetch(Url("/res/a.ab"))->data(), file);  // faults used up
    auto log = server.Requests();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_TRUE(log[0].cut);
    EXPECT_EQ(log[0].bodyBytesSent, 100);
}

TEST_F(ResourceServerTest, StallHoldsUntilReleasedAndRefusalIsReversible) {
    server.AddFault("/res/a.ab", Fault::StallAfter(10));
    auto r = WebRequest::Get(Url("/res/a.ab"));
    r->Send();
    auto end = std::chrono::steady_clock::now() + 5s;
    while (r->downloadedBytes() < 10 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(2ms);
    // A pause after the tenth byte gives a stall that does not hold time to show itself as more
    // data or a finished request.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(r->downloadedBytes(), 10u);
    // Releasing a stall ends the request with a receive error instead of sending the remaining 990
    // bytes.
    server.ReleaseStalls();
    end = std::chrono::steady_clock::now() + 5s;
    while (!r->isDone() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(2ms);
    EXPECT_EQ(r->error(), "Failed to receive data");

    server.SetRefuseConnections(true);
    EXPECT_EQ(Fetch(Url("/res/a.ab"))->error(), "Cannot connect to destination host");
    server.SetRefuseConnections(false);
    EXPECT_EQ(Fetch(Url("/res/a.ab"))->responseCode(), 200);
}

TEST_F(ResourceServerTest, CountsConcurrentRequests) {
    // One delay per request holds back its headers, so the three requests overlap on the server.
    server.AddFault("/res/a.ab", Fault::DelayHeaders(200));
    server.AddFault("/res/a.ab", Fault::DelayHeaders(200));
    server.AddFault("/res/a.ab", Fault::DelayHeaders(200));
    std::vector<std::shared_ptr<WebRequest>> all;
    // All three are sent before the first is waited for; waiting inside this loop would bring the
    // peak down to one.
    for (int i = 0; i < 3; ++i) {
        all.push_back(WebRequest::Get(Url("/res/a.ab")));
        all.back()->Send();
    }
    for (auto& r : all) {
        auto end = std::chrono::steady_clock::now() + 5s;
        while (!r->isDone() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(2ms);
        EXPECT_EQ(r->data(), file);
    }
    // The peak is kept by path prefix, and a prefix nobody asked for gives 0.
    EXPECT_EQ(server.MaxConcurrent("/res/"), 3);
    EXPECT_EQ(server.MaxConcurrent("/other/"), 0);
}

TEST(ResourceServerDir, ServesAFolderAndNeverLeavesIt) {
    KivTest::TempDir dir;
    dir.Write("tree/asset_bundle/x/y.ab", "bundle");
    // Lies beside the served folder tree, so one step up from /res would reach it.
    dir.Write("secret.txt", "do not serve");
    KivServe::ResourceServer server;
    server.ServeDirectory("/res", dir / "tree");
    server.Start();
    EXPECT_EQ(Fetch(server.BaseUrl() + "/res/asset_bundle/x/y.ab")->text(), "bundle");

    // curl would normalise "..", so speak raw HTTP.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(server.port()));
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Connection: close makes the server end the connection after its answer, which is what lets
    // the read loop below finish.
    std::string req = "GET /res/../secret.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    // With MSG_NOSIGNAL, a connection already closed by the peer gives an error here instead of a
    // signal that kills the test program.
    ASSERT_EQ(::send(fd, req.data(), req.size(), MSG_NOSIGNAL), ssize_t(req.size()));
    std::string answer;
    char buf[1024];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) answer.append(buf, size_t(n));
    ::close(fd);
    // rfind with position 0 can match at the very start alone, so this is a starts-with test on
    // the status line.
    EXPECT_EQ(answer.rfind("HTTP/1.1 404", 0), 0u) << answer;
    EXPECT_EQ(answer.find("do not serve"), std::string::npos);
}

}  // namespace
