// The socket transport against a real TCP peer on 127.0.0.1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopbackPeer.h"
#include "net/NetTransport.h"

using namespace Kiv;
using KivNetTest::LoopbackPeer;
using KivNetTest::WaitUntil;

namespace {

// Values are copied out of each event during the callback, because delivered events go back to a
// shared pool and may be reused, so a stored pointer would not keep its contents.
struct Recorded {
    NetEventType type;
    int32_t payload;
    std::string error;
};

// A transport whose callback records every delivered event.
struct Harness {
    // Grows over every delivery until a test clears it. StepUntil searches the whole history, so
    // clear it before waiting for a second event of the same type.
    std::vector<Recorded> events;
    // Returned to the transport from every callback: 0 leaves it open, while the -1 used below
    // makes it close.
    int32_t answer = 0;
    // Optional hook, run inside the delivery right after the event is recorded, so a test can call
    // Read on the transport at that point.
    std::function<void(NetTransport&, const NetEvent&)> onEvent;
    // Declared last so that it is destroyed first, while the members its callback uses still
    // exist.
    std::unique_ptr<NetTransport> t;

    Harness() {
        // The callback captures this, so a Harness must stay where it was built and must not be
        // moved.
        t = std::make_unique<NetTransport>(false, [this](const std::vector<NetEvent*>& batch) {
            for (NetEvent* e : batch) {
                events.push_back({e->evType, e->intPayload,
                                  e->exPayload ? e->exPayload->FullText() : std::string()});
                if (onEvent) onEvent(*t, *e);
            }
            return answer;
        });
    }
    // Steps deliveries until an event of the type arrived.
    bool StepUntil(NetEventType type) {
        return WaitUntil([&] {
            // LoopEvent throws on a closed transport. Skipping it lets the search still find an
            // event whose own delivery caused the close.
            if (!t->isClosed()) t->LoopEvent();
            for (auto& e : events)
                if (e.type == type) return true;
            return false;
        });
    }
    std::vector<NetEventType> Types() const {
        std::vector<NetEventType> out;
        for (auto& e : events) out.push_back(e.type);
        return out;
    }
};

// Passes on an ObjectDisposedException with exactly this text. A call that returns normally is
// reported as a failure, and an exception of another type escapes and fails the calling test.
void ExpectClosedError(const std::function<void()>& f) {
    try {
        f();
        ADD_FAILURE() << "no error";
    } catch (const ObjectDisposedException& e) {
        EXPECT_STREQ(e.what(), "Socket connection has been closed!");
    }
}

}  // namespace

TEST(NetTransport, ConnectsSendsAndMergesConsecutiveReads) {
    LoopbackPeer peer;
    Harness h;
    h.t->SetNoDelay(true);
    h.t->SetKeepLive(500, 2000);
    h.t->SetReuseAddr(false);
    h.t->Connect("127.0.0.1", peer.port());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(h.StepUntil(NetEventType::Connected));
    EXPECT_TRUE(h.t->Connected());
    h.events.clear();

    // Two receives with no send between them: one Read event with the sum.
    peer.Send(std::string(100, 'a'));
    // Waiting for the first 100 bytes before sending more forces two separate receives. Sent back
    // to back, both chunks could arrive in one receive and the merge would go untested.
    ASSERT_TRUE(WaitUntil([&] { return h.t->InputCount() == 100; }));
    peer.Send(std::string(50, 'b'));
    ASSERT_TRUE(WaitUntil([&] { return h.t->InputCount() == 150; }));
    std::vector<uint8_t> got;
    h.onEvent = [&](NetTransport& t, const NetEvent& e) {
        // The payload is the merged sum, so one Read of 150 takes both chunks and leaves
        // InputCount at 0.
        if (e.evType == NetEventType::Read) got = *t.Read(e.intPayload);
    };
    h.t->LoopEvent();
    ASSERT_EQ(h.events.size(), 1u);
    EXPECT_EQ(h.events[0].type, NetEventType::Read);
    EXPECT_EQ(h.events[0].payload, 150);
    EXPECT_EQ(std::string(got.begin(), got.end()), std::string(100, 'a') + std::string(50, 'b'));
    EXPECT_EQ(h.t->InputCount(), 0);

    // With a send between them the order stays: Read 100, Write, Read 50.
    h.events.clear();
    // Without the hook nothing is read in this half, so the first 100 bytes stay buffered and
    // InputCount can climb to 150.
    h.onEvent = nullptr;
    peer.Send(std::string(100, 'c'));
    ASSERT_TRUE(WaitUntil([&] { return h.t->InputCount() == 100; }));
    std::string up = "hello server";
    h.t->Write(reinterpret_cast<const uint8_t*>(up.data()), up.size());
    // Both the Read of 100 and the Write of 12 must be queued before the peer sends again;
    // otherwise the second receive could land ahead of the Write and merge into the first Read.
    ASSERT_TRUE(
        WaitUntil([&] { return h.t->OutputCount() == 0 && h.t->PendingEventCount() == 2; }));
    peer.Send(std::string(50, 'd'));
    ASSERT_TRUE(WaitUntil([&] { return h.t->InputCount() == 150; }));
    h.t->LoopEvent();
    ASSERT_EQ(h.Types(), (std::vector<NetEventType>{NetEventType::Read, NetEventType::Write,
                                                    NetEventType::Read}));
    EXPECT_EQ(h.events[0].payload, 100);
    EXPECT_EQ(h.events[1].payload, int32_t(up.size()));
    EXPECT_EQ(h.events[2].payload, 50);
    EXPECT_EQ(peer.Receive(up.size()), up);
    h.t->Close();
    EXPECT_TRUE(peer.ClientClosed());
}

TEST(NetTransport, LargeWritesGoOutWholeAndInOrder) {
    LoopbackPeer peer;
    Harness h;
    h.t->Connect("127.0.0.1", peer.port());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(h.StepUntil(NetEventType::Connected));
    std::string big;
    // The letters repeat every 26 bytes and a 7777-byte piece is 299 * 26 + 3, so swapping two
    // full neighbouring pieces shifts the letters by 3 and shows up in the comparison.
    for (int i = 0; i < 300000; ++i) big += char('a' + i % 26);
    // Written in pieces so the ring wraps and grows while the thread sends from it.
    for (size_t at = 0; at < big.size(); at += 7777) {
        // 38 full pieces cover 295526 bytes, which leaves 4474 for the last one.
        size_t n = std::min<size_t>(7777, big.size() - at);
        h.t->Write(reinterpret_cast<const uint8_t*>(big.data()), big.size(), int32_t(at),
                   int32_t(n));
    }
    EXPECT_EQ(peer.Receive(big.size()), big);
    // How many Write events appear depends on how the thread sends and how events merge, so the
    // total is checked. It is summed afresh from the whole record on each poll, since the record
    // keeps earlier events.
    ASSERT_TRUE(WaitUntil([&] {
        h.t->LoopEvent();
        int64_t sum = 0;
        for (auto& e : h.events)
            if (e.type == NetEventType::Write) sum += e.payload;
        return sum == int64_t(big.size());
    }));
    h.t->Close();
}

TEST(NetTransport, ServerCloseGivesDisconnectedThenRunningErrorAndCloses) {
    LoopbackPeer peer;
    Harness h;
    h.t->Connect("127.0.0.1", peer.port());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(h.StepUntil(NetEventType::Connected));
    h.events.clear();
    peer.CloseClient();
    // Let the thread see the end of the stream and stop before the next delivery.
    ASSERT_TRUE(WaitUntil([&] { return h.t->PendingEventCount() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    h.t->LoopEvent();
    // One event was pending but two are expected: RunningError follows Disconnected within the
    // same delivery.
    ASSERT_EQ(h.Types(),
              (std::vector<NetEventType>{NetEventType::Disconnected, NetEventType::RunningError}));
    // The end of the stream is not an error: the owner decides, by its answer, to close.
    EXPECT_FALSE(h.t->isClosed());
    h.answer = -1;
    h.t->LoopEvent();
    EXPECT_EQ(h.events.back().type, NetEventType::RunningError);
    EXPECT_TRUE(h.t->isClosed());
}

TEST(NetTransport, FailedConnectIsASocketErrorAndClosesOnDelivery) {
    Harness h;
    h.t->Connect("127.0.0.1", LoopbackPeer::ClosedPort());
    // The error flag is set before any delivery. The single LoopEvent that follows both reports
    // the failure and closes the transport, even though the callback answers 0.
    ASSERT_TRUE(WaitUntil([&] { return h.t->isError(); }));
    h.t->LoopEvent();
    ASSERT_FALSE(h.events.empty());
    EXPECT_EQ(h.events[0].type, NetEventType::SocketError);
    EXPECT_NE(h.events[0].error.find("Connection refused"), std::string::npos) << h.events[0].error;
    EXPECT_TRUE(h.t->isClosed());
    ExpectClosedError([&] { h.t->LoopEvent(); });
}

// No connection is made first, so closing an unconnected transport must work. A second Close
// throws like the other calls instead of being ignored.
TEST(NetTransport, EveryOperationAfterCloseFails) {
    Harness h;
    h.t->Close();
    uint8_t b[1] = {1};
    ExpectClosedError([&] { h.t->Close(); });
    ExpectClosedError([&] { h.t->Connect("127.0.0.1", 1); });
    ExpectClosedError([&] { h.t->Write(b, 1); });
    ExpectClosedError([&] { h.t->Read(1); });
    ExpectClosedError([&] { h.t->SetKeepLive(1, 1); });
    ExpectClosedError([&] { h.t->SetReuseAddr(true); });
}

TEST(NetTransport, CloseWhileConnectingNeverHangsOrRaces) {
    // A peer that never accepts: close right after starting the connect, many times.
    LoopbackPeer peer;
    for (int i = 0; i < 20; ++i) {
        Harness h;
        // Connect can return while the attempt is still under way, so Close may meet it at a
        // different stage on each of the 20 passes.
        h.t->Connect("127.0.0.1", peer.port());
        h.t->Close();
        EXPECT_FALSE(h.t->Connected());
    }
}

// With nothing received, Read(5) returns no value instead of throwing. The error is queued as an
// event, and delivering that event closes the transport.
TEST(NetTransport, ReadingMoreThanArrivedIsAnErrorEvent) {
    Harness h;
    EXPECT_FALSE(h.t->Read(5).has_value());
    EXPECT_TRUE(h.t->isError());
    h.t->LoopEvent();
    ASSERT_EQ(h.events.size(), 1u);
    EXPECT_EQ(h.events[0].type, NetEventType::UnknownError);
    EXPECT_NE(h.events[0].error.find("Dequeue Count exceed"), std::string::npos);
    EXPECT_TRUE(h.t->isClosed());
}

TEST(NetTransport, EventPoolKeepsAtMostOneHundred) {
    // The pool is shared by all transports, so events left by earlier tests would upset the counts
    // below.
    NetEvent::ClearPool();
    Harness h;
    for (int i = 0; i < 120; ++i) h.t->PushEvent(NetEventType::Connected, i);
    // Read and Write merge only with the event just before them.
    h.t->PushEvent(NetEventType::Write, 3);
    h.t->PushEvent(NetEventType::Write, 4);
    h.t->PushEvent(NetEventType::Write, INT32_MAX);  // would overflow: a new event
    h.t->LoopEvent();
    // 120 Connected events stay separate, 3 and 4 merge into one Write of 7, and the INT32_MAX
    // Write stands alone: 120 + 1 + 1 = 122.
    ASSERT_EQ(h.events.size(), 122u);
    EXPECT_EQ(h.events[120].payload, 7);
    EXPECT_EQ(h.events[121].payload, INT32_MAX);
    // All 122 events are done with after delivery, but the pool stops at 100.
    EXPECT_EQ(NetEvent::PoolCount(), 100u);
    EXPECT_FALSE(h.t->isClosed());
    NetEvent* e = NetEvent::Bollow(NetEventType::Read, nullptr, 9);
    EXPECT_EQ(NetEvent::PoolCount(), 99u);
    EXPECT_EQ(e->intPayload, 9);
    EXPECT_GT(e->happenTicks, 0);
    // Taking one event left room for one, so this return is accepted and fills the pool to 100
    // again.
    EXPECT_TRUE(NetEvent::Repay(e));
    NetEvent extra;
    EXPECT_FALSE(NetEvent::Repay(&extra));  // the pool is full again
}

TEST(NetTransport, ANonZeroAnswerClosesTheTransport) {
    Harness h;
    h.answer = -1;
    // Queued by hand, so the callback has something to answer without any connection.
    h.t->PushEvent(NetEventType::Write, 0);
    h.t->LoopEvent();
    EXPECT_TRUE(h.t->isClosed());
}
