// The log page (what it keeps, how it filters, clears and formats, messages from many threads),
// the status line of the asset page and the SDK page.
#include <regex>
#include <thread>

#include "DebugFixture.h"
#include "debug/DebugAsset.h"
#include "debug/DebugLog.h"
#include "debug/DebugSDK.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/Time.h"
#include "platform/SdkDebugMsg.h"
#include "util/Util.h"

namespace {

using Engine::GUICommandKind;
using Kiv::DebugLog;
using Kiv::LogEventArgs;
using Kiv::LogLevel;

// Builds the arguments of one message. With the stack left out it is the empty string, so two such
// events with the same level and message count as a repeat of each other.
LogEventArgs Event(LogLevel level, std::string message, std::string stack = "") {
    LogEventArgs e;
    e.Level = level;
    e.Message = std::move(message);
    e.StackTrace = std::move(stack);
    return e;
}

// Tests here share one singleton page, and `page` holds whatever Ins() returned when the fixture
// was built. After a Drop() that pointer still refers to the old page, so a test that drops the
// page must assign `page` again before using it.
struct DebugLogPageTest : KivTest::DebugFixture {
    std::shared_ptr<DebugLog> page = DebugLog::Ins();
    // Drops the singletons before the base fixture is torn down, so that messages, filters and
    // switches set in one test do not carry over into the next.
    void TearDown() override {
        DebugLog::Drop();
        Kiv::DebugAsset::Drop();
        Kiv::DebugSDK::Drop();
        KivTest::DebugFixture::TearDown();
    }
    // The lines after the header.
    std::vector<std::string> Lines() {
        // The page is marked dirty first, so the list reflects messages and filters set since the
        // last call. Removing the first element relies on the header being there even when no
        // message matches.
        page->SetDirty(true);
        auto lines = page->GetLogList();
        lines.erase(lines.begin());
        return lines;
    }
};

TEST_F(DebugLogPageTest, KeepsAtMost301MessagesDroppingTheOldestHalfAndRepeatsAndOverlongMarkers) {
    // The texts m0 to m300 all differ, so none is dropped as a repeat and the page is exactly full
    // at 301.
    for (int i = 0; i < 301; ++i) page->Message(Event(LogLevel::Log, "m" + std::to_string(i)));
    EXPECT_EQ(page->GetAllLogCount(), 301);
    // The 302nd message makes the page drop its oldest 301 / 2 = 150 entries, m0 to m149. The 151
    // that remain and the new one make 152, and m150 becomes the oldest.
    page->Message(Event(LogLevel::Log, "next"));
    EXPECT_EQ(page->GetAllLogCount(), 152);
    page->GetLogList();  // the first rebuild shows everything
    auto lines = Lines();
    EXPECT_EQ(lines.front(), "<color=#FFFFFFFF>【Log】</color>-m150");
    // An empty line closes each message, so the text of the last one is second from the end.
    EXPECT_EQ(lines[lines.size() - 2], "<color=#FFFFFFFF>【Log】</color>-next");

    DebugLog::Drop();
    page = DebugLog::Ins();
    int hooked = 0;
    page->SetOnMessage([&](const LogEventArgs&) { ++hooked; });
    // Four of the seven survive. A repeat must match the previous kept message in level, text and
    // stack: the fifth equals the third but a warning lies between them, so it stays. The last two
    // go because their text contains the marker, whether alone or inside a longer text.
    const LogEventArgs sequence[] = {
        Event(LogLevel::Error, "same", "at A"),
        Event(LogLevel::Error, "same", "at A"),    // repeat: dropped
        Event(LogLevel::Error, "same", "at B"),    // other stack: kept
        Event(LogLevel::Warning, "same", "at B"),  // other level: kept
        Event(LogLevel::Error, "same", "at B"),    // not the last one: kept
        Event(LogLevel::Error, "String too long"),
        Event(LogLevel::Log, "text, then String too long in it"),
    };
    for (const auto& e : sequence) page->Message(e);
    EXPECT_EQ(page->GetAllLogCount(), 4);
    // The hook runs for kept messages alone; a dropped one must not reach it.
    EXPECT_EQ(hooked, 4);
}

TEST_F(DebugLogPageTest, FiltersByLevelClassAndSearchTextAndFormatsEachClass) {
    // Each level gets one message whose text starts with the level's own name, and all carry the
    // same stack. A search can therefore hit a single message through its text or all seven
    // through the stack.
    const LogLevel levels[] = {LogLevel::Trace,    LogLevel::Log,   LogLevel::Info,
                               LogLevel::Warning,  LogLevel::Error, LogLevel::Assert,
                               LogLevel::Exception};
    for (LogLevel lv : levels)
        page->Message(Event(lv, std::string(Kiv::LogLevelName(lv)) + " text", "Stack.Of:It()"));
    EXPECT_EQ(page->mCurrLevel, LogLevel::AllOfLog);
    page->GetLogList();
    EXPECT_EQ(page->mCurrLevel, LogLevel::All);  // the first rebuild shows everything
    EXPECT_EQ(page->mCurrBtn, "kBtn_AllLog");

    // Reduces a listing to the level names in brackets, in listing order, each followed by a
    // space. Stack lines and empty lines carry no bracket and add nothing, so the result shows
    // which messages passed the filter.
    auto tagsOf = [](const std::vector<std::string>& lines) {
        std::string tags;
        std::regex tag("【(\\w+)】");
        for (const auto& l : lines) {
            std::smatch m;
            if (std::regex_search(l, m, tag)) tags += m[1].str() + " ";
        }
        return tags;
    };
    struct Case {
        LogLevel filter;
        const char* search;
        const char* tags;
    };
    // Of the filters used here, Warning and AllOfError narrow the list, while Info and Error leave
    // all seven. The search ignores case and also looks at stacks that are not displayed:
    // "stack.of" finds the Trace, Log and Info messages too. Filter and search must both match, so
    // AllOfError with "warning" gives nothing.
    const Case cases[] = {
        {LogLevel::All, "", "Trace Log Info Warning Error Assert Exception "},
        {LogLevel::Warning, "", "Warning "},
        {LogLevel::AllOfError, "", "Error Assert Exception "},
        {LogLevel::Info, "", "Trace Log Info Warning Error Assert Exception "},
        {LogLevel::Error, "", "Trace Log Info Warning Error Assert Exception "},
        {LogLevel::All, "assert", "Assert "},
        {LogLevel::All, "stack.of", "Trace Log Info Warning Error Assert Exception "},
        {LogLevel::AllOfError, "warning", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Kiv::LogLevelName(c.filter)) + "/" + c.search);
        // The page keeps its filter and search text between rounds, so both are set each time, the
        // empty search included.
        page->SetLogType(c.filter);
        page->SetSearchStr(c.search);
        EXPECT_EQ(tagsOf(Lines()), c.tags);
    }

    // Colours, lines split at line feeds, stack texts only for warnings and errors.
    DebugLog::Drop();
    page = DebugLog::Ins();
    page->Message(Event(LogLevel::Error, "one\ntwo\nthree", "Frame.A:B()\nFrame.C:D()"));
    page->Message(Event(LogLevel::Warning, "careful", "Frame.W:X()"));
    page->Message(Event(LogLevel::Info, "two\nlines", "never shown"));
    page->GetLogList();
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{
                  "<color=#FF0000FF>【Error】</color>-one", "two", "three", "Frame.A:B()",
                  "Frame.C:D()", "", "<color=#FFFF00FF>【Warning】</color>-careful", "Frame.W:X()",
                  "", "<color=#FFFFFFFF>【Info】</color>-two", "lines", ""}));
    // The time in the header changes from run to run, so its shape is matched instead of its
    // value.
    auto header = page->GetLogList();
    EXPECT_TRUE(std::regex_match(
        header[0],
        std::regex(R"(<color=#00ff00ff>\[\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\]_日志统计_所有</color>)")))
        << header[0];
}

TEST_F(DebugLogPageTest, ClearingRemovesTheMessagesOfTheCurrentFilter) {
    struct Case {
        const char* button;
        int left;
    };
    // From six messages, the warning button removes two and the error button removes Error and
    // Exception, so each leaves four.
    const Case cases[] = {{"kBtn_WarnLog", 4}, {"kBtn_ErrorLog", 4}, {"kBtn_AllLog", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        DebugLog::Drop();
        page = DebugLog::Ins();
        // The current count serves as the text, which makes the two neighbouring warnings "1" and
        // "2". With equal texts the second would be dropped as a repeat and the counts below would
        // be off by one.
        for (LogLevel lv : {LogLevel::Log, LogLevel::Warning, LogLevel::Warning, LogLevel::Error,
                            LogLevel::Exception, LogLevel::Info})
            page->Message(Event(lv, std::to_string(page->GetAllLogCount())));
        page->ClickButton(c.button);
        page->Clean();
        EXPECT_EQ(page->GetAllLogCount(), c.left);
    }
    // Before any filter was chosen (AllOfLog) everything goes as well.
    DebugLog::Drop();
    page = DebugLog::Ins();
    page->Message(Event(LogLevel::Error, "e"));
    page->Clean();
    EXPECT_EQ(page->GetAllLogCount(), 0);
}

// Four workers log 200 distinct warnings each while the main thread draws 100 frames, so adding,
// trimming and rebuilding overlap.
TEST_F(DebugLogPageTest, MessagesFromManyThreadsWhileTheMainThreadRebuilds) {
    MakeConsole();
    console->Show();
    std::atomic<bool> done{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        // The worker number is captured by value because the loop changes `t` while the thread
        // runs.
        workers.emplace_back([t] {
            for (int i = 0; i < 200; ++i) Kiv::Debugger::LogWarning("worker {0} message {1}", t, i);
        });
    }
    int frames = 0;
    while (frames < 100) {
        // Without the dirty mark, a frame could reuse the old list and the rebuild would not meet
        // the writers.
        console->SetDirty();
        Frame();
        ++frames;
    }
    for (auto& w : workers) w.join();
    Frame();
    // How many of the 800 messages remain depends on when the trims fell, so just the bounds are
    // checked, after all the workers have been joined.
    EXPECT_LE(DebugLog::Ins()->GetAllLogCount(), 301);
    EXPECT_GT(DebugLog::Ins()->GetAllLogCount(), 0);
    EXPECT_FALSE(console->mAllStr.empty());
}

TEST_F(DebugLogPageTest, TheRpcAndStopButtons) {
    StartLua();
    MakeConsole();
    console->Show();
    Frame();
    // Calls() hands over the recorded calls and empties the record, so the check below sees what
    // the button itself caused.
    Calls();
    // Moves the filter away from All first; otherwise the reset made by the rpc button could not
    // be seen.
    page->ClickButton("kBtn_WarnLog");
    page->ClickButton("kBtn_ProtoLog");
    EXPECT_EQ(Calls(), "Proto:true");
    EXPECT_EQ(page->mCurrLevel, LogLevel::All);
    EXPECT_EQ(console->mSearchStr, "rpc_");

    page->ClickButton("kBtn_StopLog");
    EXPECT_EQ(page->GetBtnName("kBtn_StopLog"), "开始");
    EXPECT_FALSE(page->useLog);
    EXPECT_TRUE(console->isStopLog());
    // The page may already hold messages from the start, so the count is compared with itself, not
    // with a fixed number.
    int before = page->GetAllLogCount();
    Kiv::Debugger::LogError("while stopped");
    EXPECT_EQ(page->GetAllLogCount(), before);
    page->ClickButton("kBtn_StopLog");
    EXPECT_EQ(page->GetBtnName("kBtn_StopLog"), "停止");
    EXPECT_TRUE(page->useLog);
}

TEST_F(DebugLogPageTest,
       TheStatusLineIsDrawnInEveryPassButRebuiltAtMostEveryThreeTenthsOfGameTime) {
    Kiv::Util::version = "1.2.3";
    Kiv::Util::pingValue = 40;
    MakeConsole();
    auto asset = Kiv::DebugAsset::Ins();
    asset->GetLogList();  // the first showing switches the line on
    ASSERT_TRUE(asset->mIsShowFps);
    EXPECT_EQ(asset->GetBtnName("kBtn_Fps"), "隐藏fps");

    // Finds the status line by its rectangle. A missing line is reported as a failure as well as
    // returning "", so a check for the empty string still requires that the label was drawn.
    auto status = [&]() -> std::string {
        for (const auto& c : Drawn(GUICommandKind::Label))
            if (c.rect == Engine::Rect(0, 0, 100, 15)) return c.text;
        ADD_FAILURE() << "no status line";
        return "";
    };
    Frame();
    EXPECT_EQ(status(), "");  // less than 0.3 s so far
    auto label = Drawn(GUICommandKind::Label)[0];
    EXPECT_EQ(label.style.fontSize, 15);
    EXPECT_EQ(label.style.textColor, Engine::Color::red());
    while (Engine::Time::time() < 0.3f) Frame();
    std::string first = status();
    // Frame rate and memory sizes vary and are matched by shape. The device version goes into the
    // pattern as literal text, so its special characters are escaped first.
    EXPECT_TRUE(std::regex_match(
        first, std::regex("版本 : 1\\.2\\.3; fps : [0-9.]+; Debug : False; Total Mem : \\d+; "
                          "Client: \\d+; ClientHeap : \\d+; Ping : 40ms; DeviceVersion :" +
                          std::regex_replace(Engine::SystemInfo::graphicsDeviceVersion(),
                                             std::regex(R"([.^$|()\[\]{}*+?\\])"), "\\$&") +
                          "; instancing :False")))
        << first;
    // The new ping must not show in the next frame, since the interval since the last rebuild has
    // not yet passed.
    Kiv::Util::pingValue = 77;
    Frame();
    EXPECT_EQ(status(), first);
    Engine::Time::set_timeScale(0);  // the game clock stopped
    // Twenty frames with the game clock stopped change nothing: the interval counts game time, not
    // frames drawn.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(status(), first);
    Engine::Time::set_timeScale(1);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_NE(status().find("Ping : 77ms"), std::string::npos);

    // Drawn while the console is closed too; switched off it is gone.
    EXPECT_FALSE(console->IsShowLog());
    asset->ClickButton("kBtn_Fps");
    Frame();
    for (const auto& c : Drawn(GUICommandKind::Label))
        EXPECT_NE(c.rect, Engine::Rect(0, 0, 100, 15));
    // These values are static and outlive the fixture, so they are put back for the tests that
    // follow.
    Kiv::Util::version = "0.0.0.0";
    Kiv::Util::pingValue = 0;
}

TEST_F(DebugLogPageTest, TheSdkPageShowsTheBridgesMessageOnceTheConsoleExists) {
    Kiv::SdkDebugMsg::Show("before");
    EXPECT_EQ(Kiv::DebugSDK::Peek(), nullptr);
    MakeConsole();
    // Cleared so that the check below shows that the message itself marked the console dirty.
    console->mIsDirty = false;
    Kiv::SdkDebugMsg::Show("pay answered 0");
    auto sdk = Kiv::DebugSDK::Peek();
    ASSERT_NE(sdk, nullptr);
    EXPECT_EQ(sdk->_msg, "pay answered 0");
    EXPECT_TRUE(console->mIsDirty);
    auto lines = sdk->GetLogList();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("]_SDK_</color>"), std::string::npos);
    EXPECT_EQ(lines[1], "pay answered 0");
    bool pressed = false;
    sdk->RegisterButtonAdapt("kBtn_confirm", "confirm",
                             [&](const std::string&) { pressed = true; });
    sdk->ClickButton("kBtn_confirm");
    EXPECT_TRUE(pressed);
    // Destroying the console also takes the SDK page with it, and a later message does not create
    // a new one.
    Engine::DestroyImmediate(console->gameObject());
    Kiv::SdkDebugMsg::Show("after");  // no console: goes nowhere
    EXPECT_EQ(Kiv::DebugSDK::Peek(), nullptr);
}

}  // namespace
