// The game session against the development game server over real TCP on 127.0.0.1: the whole
// login, traffic both ways, a broken connection and its resume, and the server's faults.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "NetFixtures.h"
#include "kivserve/MessageJsonCodec.h"
#include "net/SocketConfig.h"
#include "util/Debugger.h"

using namespace Kiv;
using namespace KivNetTest;
using KivServe::GameServer;
using KivServe::MessageJsonCodec;
using Json = nlohmann::json;
using State = NetSession::ConnectionState;

namespace {

// Drives a NetSession client against a GameServer that runs inside the test, covering login,
// ordered traffic, resume and injected faults. The fixture starts a new server for each test;
// RecordingSession collects callbacks in inits, disconnects and messages, and StepUntil drives the
// client until a condition holds. A chat goes out as 1002 and comes back as 2002 with the same
// number, so comparing ServerChats and ChatNumbers with the expected sequence reveals loss,
// duplicates or reordering in either direction. SetFaults changes the behaviour of the running
// server.
const SocketConfig& Schema() {
    static SocketConfig cfg = SocketConfig::Parse(kSchema);
    return cfg;
}

std::vector<uint8_t> Chat(int n, const std::string& text) {
    return MessageJsonCodec::Encode(Schema(), 1002, Json::array({n, text}));
}

Json Decode(const std::vector<uint8_t>& body, int32_t& id) {
    return MessageJsonCodec::Decode(Schema(), body.data(), body.size(), id);
}

// "[yyyy-MM-dd HH-mm-ss.fff] text"
bool IsFailureText(const std::string& msg, const std::string& text) {
    static const std::regex stamp(R"(^\[\d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.\d{3}\] )");
    // The stamp is 26 characters: two brackets, a 10-character date, a space, a 12-character time
    // and the space after it. The regex match comes first and guarantees that length, so substr
    // cannot throw on a short message.
    return std::regex_search(msg, stamp) && msg.substr(26) == text;
}

// Records messages of every level. Has compares whole lines, so a test must give the exact text
// and not a part of it.
struct LogCapture : IDebugger {
    std::vector<std::string> lines;
    void Message(const LogEventArgs& e) override { lines.push_back(e.Message); }
    bool Has(const std::string& text) const {
        for (auto& l : lines)
            if (l == text) return true;
        return false;
    }
};

class NetSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<GameServer>(kSchema, TestKeys::Get().ServerKeys());
        server->SetScript(Json::parse(R"({
            "on_login": [{"id": 2001, "args": [7, [{"id": 1, "name": "sword"}]]}],
            "replies": {"1002": [{"id": 2002, "args": [0, "ok"]}, {"echo": true}]}
        })"));
        // The echo replies with the client's own id; the schema's 1002 is a client message, so
        // answer it as the server's chat message instead.
        server->SetHandler([](const GameServer::Message& m, std::vector<GameServer::Reply>& r) {
            if (m.id == 1002) r.back() = {2002, m.args};
        });
        port = server->Start();
        logs = std::make_shared<LogCapture>();
        Debugger::AddDebugger(logs);
    }
    void TearDown() override {
        // Removes the same pointer that SetUp registered, so messages from later tests do not land
        // in this capture.
        Debugger::RemoveDebugger(logs);
        server->Stop();
    }
    // Needs a recorder whose inits is still empty: the wait ends at the first entry, so an older
    // one would satisfy it at once.
    void Login(RecordingSession& c) {
        c.session.ConnectServer("127.0.0.1", port);
        ASSERT_EQ(c.session.state(), State::kConnectioning);
        ASSERT_TRUE(c.StepUntil([&] { return !c.inits.empty(); }));
        ASSERT_EQ(c.inits.back(), "");
        ASSERT_TRUE(c.session.ConnectSuccess());
    }
    // Chat replies the client has received, by their number.
    static std::vector<int> ChatNumbers(const RecordingSession& c) {
        std::vector<int> out;
        for (auto& m : c.messages) {
            int32_t id = 0;
            Json args = Decode(m, id);
            // Number 0 marks the scripted "ok" that accompanies each echo, so it is skipped; chats
            // sent by the tests therefore count from 1. The login answer 2001 also starts with a
            // number, 7, and is kept out by the id check.
            if (id == 2002 && args[0].get<int>() != 0) out.push_back(args[0].get<int>());
        }
        return out;
    }
    std::vector<int> ServerChats() const {
        std::vector<int> out;
        for (auto& m : server->Received())
            if (m.id == 1002) out.push_back(m.args[0].get<int>());
        return out;
    }

    std::unique_ptr<GameServer> server;
    std::shared_ptr<LogCapture> logs;
    int port = 0;
};

}  // namespace

TEST_F(NetSessionTest, LogsInAndExchangesADozenMessagesEachWay) {
    RecordingSession c;
    Login(c);
    ASSERT_EQ(server->Sessions().size(), 1u);
    EXPECT_EQ(c.session.sessionId(), server->Sessions()[0]);
    // The login answer arrives right behind the key block.
    ASSERT_TRUE(c.StepUntil([&] { return !c.messages.empty(); }));
    int32_t id = 0;
    Json login = Decode(c.messages[0], id);
    EXPECT_EQ(id, 2001);
    EXPECT_EQ(login, Json::parse(R"([7, [{"id": 1, "name": "sword"}]])"));

    for (int i = 1; i <= 12; ++i) c.session.WriteMessage(Chat(i, "line " + std::to_string(i)));
    ASSERT_TRUE(c.StepUntil([&] { return ChatNumbers(c).size() == 12; }));
    std::vector<int> expected;
    for (int i = 1; i <= 12; ++i) expected.push_back(i);
    EXPECT_EQ(ServerChats(), expected);
    EXPECT_EQ(ChatNumbers(c), expected);
    // Index 3 is the fourth chat. Its text is readable only if the cipher state carried on
    // correctly through the three messages before it.
    EXPECT_EQ(server->Received()[3].args[1], "line 4");  // decrypted with one keystream
    EXPECT_TRUE(c.inits.size() == 1 && c.disconnects.empty());
    c.session.Logout();
    EXPECT_TRUE(c.session.IsClosed());
    EXPECT_FALSE(c.session.AllowReconnect());
}

TEST_F(NetSessionTest, ABrokenConnectionResumesWithNothingLostOrDuplicated) {
    RecordingSession c;
    Login(c);
    for (int i = 1; i <= 4; ++i) c.session.WriteMessage(Chat(i, "before"));
    ASSERT_TRUE(c.StepUntil([&] { return ChatNumbers(c).size() == 4; }));

    server->DropConnections();
    ASSERT_TRUE(c.StepUntil([&] { return !c.disconnects.empty(); }));
    EXPECT_EQ(c.inits.size(), 1u);  // a failure in traffic reaches only the disconnect callback
    EXPECT_TRUE(c.session.IsClosed());
    EXPECT_TRUE(c.session.AllowReconnect());

    // Both sides go on while the line is down: the client's writes and the server's pushes wait.
    for (int i = 5; i <= 8; ++i) c.session.WriteMessage(Chat(i, "while down"));
    // 100 lies outside the chat numbers 1 to 12, so the push can be told apart from the echoes.
    server->Push(c.session.sessionId(), 2002, Json::array({100, "pushed while down"}));
    c.session.Reconnect();
    // The first entry came from the login, so the second is the outcome of the resume.
    ASSERT_TRUE(c.StepUntil([&] { return c.inits.size() == 2; }));
    EXPECT_EQ(c.inits.back(), "");
    EXPECT_EQ(server->stats().resumesAccepted, 1);
    for (int i = 9; i <= 12; ++i) c.session.WriteMessage(Chat(i, "after"));
    // Thirteen is the twelve echoes plus the one push.
    ASSERT_TRUE(c.StepUntil([&] { return ChatNumbers(c).size() == 13; }));
    std::vector<int> expected;
    for (int i = 1; i <= 12; ++i) expected.push_back(i);
    EXPECT_EQ(ServerChats(), expected);
    std::vector<int> got = ChatNumbers(c);
    // The push may fall anywhere among the echoes, so it is counted and removed before the order
    // of the rest is compared.
    EXPECT_EQ(std::count(got.begin(), got.end(), 100), 1);
    got.erase(std::remove(got.begin(), got.end(), 100), got.end());
    EXPECT_EQ(got, expected);
}

TEST_F(NetSessionTest, ConnectionsBrokenMidStreamResumeAtTheExactOffset) {
    // Every connection is cut after a few stream bytes, so records and messages break anywhere;
    // the client resumes until everything has arrived.
    RecordingSession c;
    // Login runs before the fault is set, so the cuts begin with the chat traffic.
    Login(c);
    GameServer::Faults f;
    f.closeAfterStreamBytes = 37;
    server->SetFaults(f);
    // Texts grow from 7 to 84 bytes. From i = 6 the text alone, 42 bytes, exceeds the 37-byte
    // limit, so such a message has to span connections.
    for (int i = 1; i <= 12; ++i) c.session.WriteMessage(Chat(i, std::string(size_t(i * 7), 'x')));
    int resumes = 0;
    ASSERT_TRUE(c.StepUntil(
        [&] {
            // Reconnects only once the session has closed and still permits it. The cap of 200 and
            // the 30-second limit keep a resume that makes no progress from looping forever.
            if (c.session.IsClosed() && c.session.AllowReconnect() && resumes < 200) {
                ++resumes;
                c.session.Reconnect();
            }
            return ChatNumbers(c).size() == 12;
        },
        30.0));
    EXPECT_GT(resumes, 2);
    std::vector<int> expected;
    for (int i = 1; i <= 12; ++i) expected.push_back(i);
    EXPECT_EQ(ServerChats(), expected);
    EXPECT_EQ(ChatNumbers(c), expected);
}

TEST_F(NetSessionTest, MessagesWrittenBeforeTheHandshakeWaitForTheKey) {
    RecordingSession c;
    c.session.ConnectServer("127.0.0.1", port);
    // No Update has run since ConnectServer, so the session cannot have a key yet and must hold
    // the message back.
    c.session.WriteMessage(Chat(1, "early"));
    ASSERT_TRUE(c.StepUntil([&] { return ChatNumbers(c).size() == 1; }));
    EXPECT_EQ(ServerChats(), std::vector<int>{1});
    // A chat sent ahead of the handshake would reach the server where it expects login data, so
    // the error count is checked too.
    EXPECT_EQ(server->stats().protocolErrors, 0);
}

TEST_F(NetSessionTest, StreamSplitAtEveryByteStillLogsIn) {
    GameServer::Faults f;
    f.chunkSize = 1;
    server->SetFaults(f);
    RecordingSession c;
    Login(c);
    ASSERT_TRUE(c.StepUntil([&] { return !c.messages.empty(); }));
}

TEST_F(NetSessionTest, WrongVerifyBytesFailTheLogin) {
    GameServer::Faults f;
    f.wrongVerify = true;
    server->SetFaults(f);
    RecordingSession c;
    c.session.ConnectServer("127.0.0.1", port);
    ASSERT_TRUE(c.StepUntil([&] { return !c.inits.empty(); }));
    EXPECT_TRUE(IsFailureText(c.inits[0], "seeion init fail, verify data fail")) << c.inits[0];
    // A failure during login is reported through the init callback alone; the disconnect callback
    // is for connections that had already logged in.
    EXPECT_TRUE(c.disconnects.empty());
    EXPECT_TRUE(c.session.IsClosed());
}

TEST_F(NetSessionTest, ResumeAnswers) {
    struct Case {
        const char* name;
        GameServer::Faults faults;
        std::string init;  // what the resume reports
        bool allowAfter;
    };
    GameServer::Faults refuse, split, shortAnswer;
    refuse.refuseResume = true;
    split.splitResumeAnswer = true;
    shortAnswer.resumeAnswerBytes = 10;
    const Case cases[] = {
        {"refused", refuse, "sync cache data fail", false},
        {"split in two", split, "", true},
        {"short then closed", shortAnswer, "server disconnect", false},
    };
    for (const auto& cs : cases) {
        RecordingSession c;
        // Clears the previous case's fault so that the login succeeds. The new fault is set after
        // the drop, so only the resume meets it.
        server->SetFaults({});
        Login(c);
        server->DropConnections();
        ASSERT_TRUE(c.StepUntil([&] { return !c.disconnects.empty(); })) << cs.name;
        server->SetFaults(cs.faults);
        c.session.Reconnect();
        ASSERT_TRUE(c.StepUntil([&] { return c.inits.size() == 2; })) << cs.name;
        if (cs.init.empty())
            EXPECT_EQ(c.inits[1], "") << cs.name;
        else
            EXPECT_TRUE(IsFailureText(c.inits[1], cs.init)) << cs.name << ": " << c.inits[1];
        // A failed resume also ends the permission to reconnect, while an answer split in two
        // counts as a success and keeps it.
        EXPECT_EQ(c.session.AllowReconnect(), cs.allowAfter) << cs.name;
        EXPECT_EQ(c.session.ConnectSuccess(), cs.init.empty()) << cs.name;
    }
    // The log holds the bare text, whereas the callback receives it with the time stamp in front.
    EXPECT_TRUE(logs->Has("sync cache data fail"));
}

TEST_F(NetSessionTest, ASilentServerLeavesTheSessionWaitingUntilLogout) {
    GameServer::Faults f;
    f.silent = true;
    server->SetFaults(f);
    RecordingSession c;
    c.session.ConnectServer("127.0.0.1", port);
    c.StepUntil([&] { return c.session.state() == State::kSessionSign; });
    EXPECT_EQ(c.session.state(), State::kSessionSign);
    // Further updates must neither report a result nor time out by themselves.
    for (int i = 0; i < 50; ++i) c.session.Update();
    EXPECT_TRUE(c.inits.empty());
    c.session.Logout();
    EXPECT_TRUE(c.session.IsClosed());
    EXPECT_TRUE(c.inits.empty() && c.disconnects.empty());
    // After a logout, Reconnect only logs its refusal; it throws nothing.
    c.session.Reconnect();
    EXPECT_TRUE(logs->Has("has not connected, can't reconnect"));
    EXPECT_TRUE(logs->Has("session logout"));
}

TEST_F(NetSessionTest, RefusedConnectReachesTheInitCallback) {
    RecordingSession c;
    c.session.ConnectServer("127.0.0.1", LoopbackPeer::ClosedPort());
    ASSERT_TRUE(c.StepUntil([&] { return !c.inits.empty(); }));
    EXPECT_NE(c.inits[0].find("Connection refused"), std::string::npos) << c.inits[0];
    EXPECT_TRUE(c.session.IsClosed());
    // Unlike a refused resume, a refused connect leaves reconnecting allowed.
    EXPECT_TRUE(c.session.AllowReconnect());
    c.session.ConnectServer("no-such-host.invalid", 1);
    // There is no StepUntil here because the failed name lookup is reported from within
    // ConnectServer. The .invalid domain is reserved and never resolves.
    ASSERT_EQ(c.inits.size(), 2u);
    EXPECT_NE(c.inits[1].find("No such host is known"), std::string::npos) << c.inits[1];
}

TEST_F(NetSessionTest, ConnectFramesCarryTheLastKey) {
    // A raw peer sees the 20-byte connect frame: count 16, isReconnect, sessionId, offset.
    auto frameOf = [](RecordingSession& c, bool resume) {
        LoopbackPeer peer;
        if (resume)
            c.session.Reconnect();
        else
            c.session.ConnectServer("127.0.0.1", peer.port());
        EXPECT_TRUE(peer.Accept());
        std::string frame;
        c.StepUntil([&] {
            // Asks only for the bytes still missing, and waits briefly so that the client gets its
            // turn to step between reads.
            frame += peer.Receive(20 - frame.size(), 0.01);
            return frame.size() == 20;
        });
        return frame;
    };
    auto le32 = [](const std::string& s, size_t at) {
        uint32_t v = 0;
        // Assembles little-endian bytes: 10 00 00 00 gives 16. The uint8_t cast stops bytes of
        // 0x80 and above from being sign-extended into the higher bits.
        for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(s[at + size_t(i)])) << (8 * i);
        return int32_t(v);
    };
    RecordingSession c;
    std::string first = frameOf(c, false);
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(le32(first, 0), 16);
    EXPECT_EQ(le32(first, 4), 0);
    EXPECT_EQ(le32(first, 8), 0);  // no handshake completed yet in this process's session
    c.session.Logout();
    Login(c);
    // Read before Logout so that the next connect frame can be compared with it.
    int32_t key = c.session.sessionId();
    ASSERT_NE(key, 0);
    c.session.Logout();
    std::string second = frameOf(c, false);
    EXPECT_EQ(le32(second, 4), 0);
    EXPECT_EQ(le32(second, 8), key);  // a new session still names the previous key
}
