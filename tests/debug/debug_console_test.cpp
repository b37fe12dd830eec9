// The debug console's frame: its layout, hotkeys, bar buttons and the Lua calls they make, the
// command line, the search field, the font size, the pop-up on errors logged on any thread, the
// message view's visible band and drag scrolling, exports and its life as a log sink.
#include <filesystem>
#include <fstream>
#include <thread>

#include "DebugFixture.h"
#include "debug/DebugLog.h"
#include "debug/DebugMemory.h"
#include "debug/DebugTracker.h"
#include "engine/ui/PointerEventData.h"

namespace {

using Engine::GUICommandKind;
using Engine::KeyCode;
using Engine::Rect;
using Kiv::DebugDraw;
using Kiv::DebugLog;
using Kiv::ELogType;
using Kiv::LogLevel;

// The empty subclass gives the tests their suite name. TEST_F derives each test from it, which is
// why the bodies can use protected members such as console and host directly.
struct DebugConsoleTest : KivTest::DebugFixture {};

// Button sizes are a share of the screen: 1920 / 10 = 192 wide and 1080 / 20 = 54 high. Every
// rectangle below builds on these two numbers.
TEST_F(DebugConsoleTest,
       OnA1920By1080ScreenTheBarWrapsAfterTenButtonsAboveTheCommandAndSearchRows) {
    MakeConsole();
    Frame();
    // Closed after building: only the show button.
    EXPECT_EQ(Buttons(), std::vector<std::string>{"Show|Esc"});
    EXPECT_EQ(Drawn(GUICommandKind::Button)[0].rect, Rect(0, 0, 192, 54));
    Click("Show|Esc");
    // Click has already run the frame that handles the button; one more gives a pass drawn with
    // the console open from the start.
    Frame();
    ASSERT_TRUE(console->IsShowLog());

    auto buttons = Drawn(GUICommandKind::Button);
    ASSERT_GE(buttons.size(), 18u);
    const std::vector<std::string> bar = {
        "关闭|Esc", "是否接收Log|", "字体 ↑|+",   "字体 ↓|-",     "执行lua|E", "不弹窗|",
        "清除|Q",   "Lua GC|L",     "场景暂停|P", "不穿透|",      "导出|O",    "Client GC|C",
        "*Log|1",   "Lua对象|2",    "资源统计|4", "Client对象|5", "SDK_Tool|", "资源加载打印|"};
    for (size_t i = 0; i < bar.size(); ++i) {
        SCOPED_TRACE(bar[i]);
        EXPECT_EQ(buttons[i].text, bar[i]);
        // Ten buttons fit in a row, and integer division picks the row: index 10 lands at x 0, y
        // 54, and index 17 at x 1344, y 54.
        EXPECT_EQ(buttons[i].rect, Rect(float(i % 10) * 192, float(i / 10) * 54, 192, 54));
    }
    // Command row below the last bar row, search row below it, the view below that.
    EXPECT_EQ(buttons[18].text, "执行命令 :");
    // Two bar rows take 2 * 54 = 108. The command row starts there, the search row at 162 and the
    // view at 216, which leaves 1080 - 216 = 864 for the view's height.
    EXPECT_EQ(buttons[18].rect, Rect(0, 108, 192, 54));
    EXPECT_EQ(buttons[19].text, "关键字 :");
    EXPECT_EQ(buttons[19].rect, Rect(0, 162, 192, 54));
    auto fields = Drawn(GUICommandKind::TextField);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].rect, Rect(192, 108, 384, 54));
    EXPECT_EQ(fields[1].rect, Rect(192, 162, 384, 54));
    auto view = Drawn(GUICommandKind::BeginScrollView);
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view[0].rect, Rect(0, 216, 1920, 864));
    EXPECT_EQ(buttons[20].text, "ToTop");
    // ToTop is anchored to the bottom right corner, 15 in from both edges, so it lies over the
    // scroll view.
    EXPECT_EQ(buttons[20].rect, Rect(1920 - 192 - 15, 1080 - 54 - 15, 192, 54));
    // The log page's column starts three rows below the command row.
    EXPECT_EQ(buttons[21].text, "所有");
    EXPECT_EQ(buttons[21].rect, Rect(0, 108 + 162, 192, 54));
    EXPECT_EQ(buttons[25].text, "停止");
    EXPECT_EQ(buttons[25].rect, Rect(0, 108 + 162 + 4 * 54, 192, 54));

    auto bg = Drawn(GUICommandKind::DrawTexture);
    ASSERT_EQ(bg.size(), 1u);
    EXPECT_EQ(bg[0].text, "woshitietu");
    EXPECT_EQ(bg[0].rect, Rect(0, 0, 1920, 1080));
    EXPECT_FLOAT_EQ(bg[0].color.a, 0.7f);
    // The lowest byte is alpha: 0.7 * 255 = 178.5, rounded up to 179, is B3 in hexadecimal. The
    // colour bytes are zero, so the texture is black.
    EXPECT_EQ(console->mBgTex->GetPixel(0, 0), 0x000000B3u);
    // Message lines in the message style.
    auto labels = Drawn(GUICommandKind::Label);
    ASSERT_FALSE(labels.empty());
    // Label positions are relative to the scrolled content, so y 0 is the first message row, not
    // the top of the screen. The x of 192 leaves room for the page's button column.
    EXPECT_EQ(labels[0].rect, Rect(192, 0, 192 + 3840, 17));
    EXPECT_FALSE(labels[0].style.drawBackground);
    EXPECT_EQ(labels[0].style.fontSize, 17);
}

TEST_F(DebugConsoleTest, APageMadeBeforeTheConsoleDrawsItsColumnInTheConsolesButtonSize) {
    Engine::Screen::SetResolution(1280, 720);
    // Ins creates the page on first use, so the page exists before any console has worked out the
    // button size for 1280 x 720. The column passes only if it takes its size from the console
    // when it is drawn.
    auto page = DebugLog::Ins();  // made while the button size is still an earlier screen's
    MakeConsole();
    console->Show();
    Frame();
    // 128 x 36 buttons: two bar rows, the command row at 72, the column three rows below it.
    const std::vector<std::string> column = {"所有", "警告", "错误", "Rpc", "停止"};
    auto buttons = Drawn(GUICommandKind::Button);
    // The 21 buttons before the column are the 18 of the bar, the command and search buttons, and
    // ToTop.
    ASSERT_EQ(buttons.size(), 21u + column.size());
    for (size_t i = 0; i < column.size(); ++i) {
        SCOPED_TRACE(column[i]);
        EXPECT_EQ(buttons[21 + i].text, column[i]);
        // Three rows of 36 make the 108, so the column runs from y 180 down to 324.
        EXPECT_EQ(buttons[21 + i].rect, Rect(0, 72 + 108 + float(i) * 36, 128, 36));
    }
}

TEST_F(DebugConsoleTest, HotkeysFollowTheirOrderAndOnlyWorkWhileOpen) {
    StartLua();
    MakeConsole();
    Frame();
    Press(KeyCode::Alpha2);  // closed: ignored
    EXPECT_EQ(console->mCurrLogType, ELogType::DebugLog);
    Press(KeyCode::Escape);
    ASSERT_TRUE(console->IsShowLog());
    EXPECT_EQ(Calls(), "Bg:false,TopBg:true,Timer:false");

    for (KeyCode unbound : {KeyCode::Alpha3, KeyCode::R, KeyCode::U}) Press(unbound);
    EXPECT_EQ(console->mCurrBtn, "kBtn_DebugLog");
    // The check above emptied the record, so an empty string shows that none of the three keys
    // reached Lua.
    EXPECT_EQ(Calls(), "");

    // Two in one frame: 2 comes before E in the order, so no debug file is looked for.
    Engine::Input::SetKey(KeyCode::E, true);
    Engine::Input::SetKey(KeyCode::Alpha2, true);
    Frame();
    // Both keys are released here; E left down could act on a later frame and spoil the checks
    // that follow.
    Engine::Input::Reset();
    EXPECT_EQ(console->mCurrLogType, ELogType::LuaObjCount);
    // There is no debug file in this test, so handling E would have logged the missing-file
    // message. Its absence shows that only the first key in the order was acted on.
    EXPECT_EQ(log->CountContaining("不存在文件"), 0);
    EXPECT_EQ(Calls(), "Timer:true");

    Press(KeyCode::Equals);
    EXPECT_FLOAT_EQ(console->mCharH, 18);
    Press(KeyCode::Escape);
    EXPECT_FALSE(console->IsShowLog());
    EXPECT_EQ(console->mCurrBtn, "kBtn_Close");
    EXPECT_EQ(Calls(), "Bg:false,TopBg:false,Timer:false");
    // Reopening on a page other than the log page starts Lua's timer again.
    Press(KeyCode::Escape);
    EXPECT_EQ(Calls(), "Bg:false,TopBg:true,Timer:true");

    // Arrow keys scroll while held.
    console->mScrollPos = {100, 100};
    Engine::Input::SetKey(KeyCode::UpArrow, true);
    Engine::Input::SetKey(KeyCode::DownArrow, true);
    Engine::Input::SetKey(KeyCode::RightArrow, true);
    console->mMsgHeight = 5000;  // room to scroll
    Frame();
    Frame();
    // Each held arrow moves the view by 20 a frame. After two frames x is 100 + 40 = 140 and y is
    // 100 - 40 = 60; the down key has no effect while up is held.
    EXPECT_EQ(console->mScrollPos, Engine::Vector2(140, 60));
}

TEST_F(DebugConsoleTest, EscapeDoesNothingOnMobile) {
    // The fixture's Linux platform lets Escape open the console, so the platform switch is what
    // makes the difference here.
    Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
    MakeConsole();
    Press(KeyCode::Escape);
    EXPECT_FALSE(console->IsShowLog());
}

TEST_F(DebugConsoleTest, BarButtonsCallLuaAndSetTheCurrentButtonByTheirRules) {
    StartLua();
    MakeConsole();
    console->Show();
    // Throws away the calls made by Show, so that the first case sees only its own.
    Calls();
    struct Case {
        const char* key;
        const char* calls;
        const char* currentAfter;
    };
    // The cases run in order on one console, so each starts from the state the previous one left.
    // That is why kBtn_CharUp still expects kBtn_LuaObj as current, and why the second
    // kBtn_SceneStop, which switches the pause off again, sends no tip. Inserting or moving a row
    // changes what the rows after it must expect.
    const Case cases[] = {
        {"kBtn_LuaObj", "Timer:true", "kBtn_LuaObj"},
        {"kBtn_CharUp", "", "kBtn_LuaObj"},
        {"kBtn_Sdktool", "Timer:true,Timer:false", "kBtn_Sdktool"},
        {"kBtn_SceneObject", "Timer:true", "kBtn_SceneObject"},
        {"kBtn_AssetCount", "Timer:true", "kBtn_AssetCount"},
        {"kBtn_Swallow", "Bg:true", "kBtn_AssetCount"},
        {"kBtn_SceneStop", "Tips:场景在切换到空场景时会暂停", "kBtn_AssetCount"},
        {"kBtn_SceneStop", "", "kBtn_AssetCount"},
        {"kBtn_ReciveLog", "Timer:false", "kBtn_ReciveLog"},
        {"kBtn_DebugLog", "Timer:false", "kBtn_DebugLog"},
        {"kBtn_Close", "Bg:false,TopBg:false,Timer:false", "kBtn_Close"},
        {"kBtn_Unknown", "", "kBtn_Close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        console->ClickButton(c.key);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(console->mCurrBtn, c.currentAfter);
    }
    // The labels name what the next press will do. One press turned swallowing on, so its button
    // now offers the opposite; two presses of the pause button brought back its first label.
    EXPECT_EQ(console->GetBtnName("kBtn_Swallow"), "穿透");
    EXPECT_EQ(console->GetBtnName("kBtn_SceneStop"), "场景暂停");
    EXPECT_TRUE(console->mIsSwallow);
    // Opening tells Lua whether its background swallows touches.
    console->Show();
    // Show reports the two backgrounds but sends no Timer call, unlike opening with Escape.
    EXPECT_EQ(Calls(), "Bg:true,TopBg:true");
}

TEST_F(DebugConsoleTest, WithoutTheLuaHostPageButtonsChangeNoPageButStillBecomeCurrent) {
    MakeConsole();
    console->Show();
    for (const char* key : {"kBtn_LuaObj", "kBtn_AssetCount", "kBtn_SceneObject", "kBtn_Sdktool"}) {
        SCOPED_TRACE(key);
        console->ClickButton(key);
        EXPECT_EQ(console->mCurrLogType, ELogType::DebugLog);
        EXPECT_EQ(console->mCurrDebug, DebugLog::Ins());
        EXPECT_EQ(console->mCurrBtn, key);
    }
    console->ClickButton("kBtn_Export");
    console->ClickButton("kBtn_ExecLua");
    // Neither the success message nor the missing-file message appears, so without a host both
    // buttons end before they reach a report of their own.
    EXPECT_EQ(log->CountContaining("成功导出文件"), 0);
    EXPECT_EQ(log->CountContaining("不存在文件"), 0);
}

TEST_F(DebugConsoleTest, TheCommandReachesLuaExactlyAsTypedAndALuaErrorIsLogged) {
    // Import is defined a second time after kMain. The later definition wins when the script runs,
    // while the recording functions and the commands table stay as they were.
    StartLua(std::string(kMain) + R"(
        function Import(name)
            return {Execute = function(text)
                if text == "boom" then error("command failed") end
                commands[#commands + 1] = text
            end}
        end
    )");
    MakeConsole();
    console->Show();
    Frame();
    // Backslashes, quotes and a line break would change or fail if pasted unescaped into Lua
    // source, so they show whether the text arrives intact.
    const std::string typed[] = {"a\\\"b", "print(\"x\")\nline two", "boom"};
    for (const std::string& text : typed) {
        auto field = Drawn(GUICommandKind::TextField)[0];
        Engine::GUI::QueueText(field.rect.center(), text);
        // The typed text has to reach mCmdStr in a frame of its own before the button sends it.
        Frame();
        EXPECT_EQ(console->mCmdStr, text);
        Click("执行命令 :");
    }
    // The third command raises its error before storing anything, so two of the three are kept.
    EXPECT_EQ(host->luaState()->Eval<int>("return #commands"), 2);
    EXPECT_EQ(host->luaState()->Eval<std::string>("return commands[1]"), "a\\\"b");
    EXPECT_EQ(host->luaState()->Eval<std::string>("return commands[2]"), "print(\"x\")\nline two");
    EXPECT_EQ(log->CountContaining("command failed", LogLevel::Exception), 1);
}

TEST_F(DebugConsoleTest, TheSearchFieldLowerCasesAndRefreshesWhenItsLengthChanges) {
    MakeConsole();
    console->Show();
    Frame();
    auto type = [&](const std::string& text) {
        // Text field 0 is the command line and field 1 the search field. The position is read from
        // the last pass, so a frame must have been drawn first.
        Engine::GUI::QueueText(Drawn(GUICommandKind::TextField)[1].rect.center(), text);
        Frame();
    };
    type("RPC_Login");
    EXPECT_EQ(console->mSearchStr, "rpc_login");
    Frame();
    EXPECT_EQ(DebugLog::Ins()->mSearchStr, "rpc_login");  // handed to the page at the refresh
    // Both texts have nine characters, so a comparison of lengths sees no change and the earlier
    // search stays.
    type("RPC_LOGIX");                                    // same length: kept
    EXPECT_EQ(console->mSearchStr, "rpc_login");
    // The button beside the field empties the search.
    Click("关键字 :");
    EXPECT_EQ(console->mSearchStr, "");
}

TEST_F(DebugConsoleTest, TheFontSizeComesFromThePreferenceWhenAboveZero) {
    struct Case {
        std::optional<int> stored;
        float size;
    };
    const Case cases[] = {{{}, 17}, {0, 17}, {-3, 17}, {22, 22}};
    for (const Case& c : cases) {
        // The 999 only labels the case with nothing stored in failure messages; it is never
        // written as a preference.
        SCOPED_TRACE(c.stored.value_or(999));
        // Each console writes the size it settled on back to the preference, so without this the
        // nothing-stored case could read an older value.
        Engine::PlayerPrefs::DeleteAll();
        if (c.stored) Engine::PlayerPrefs::SetInt("DebugCharSize", *c.stored);
        MakeConsole();
        EXPECT_FLOAT_EQ(console->mCharH, c.size);
        EXPECT_EQ(console->mNormalStyle.fontSize, int(c.size));
        EXPECT_EQ(Engine::PlayerPrefs::GetInt("DebugCharSize"), int(c.size));
        // The preference is read when a console is made, so each case needs a new one, and the old
        // one is destroyed first.
        Engine::DestroyImmediate(console->gameObject());
    }
    // No lower bound going down; the next start ignores what is stored then.
    Engine::PlayerPrefs::SetInt("DebugCharSize", 1);
    MakeConsole();
    console->ClickButton("kBtn_CharDown");
    console->ClickButton("kBtn_CharDown");
    EXPECT_FLOAT_EQ(console->mCharH, -1);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("DebugCharSize"), -1);
    Engine::DestroyImmediate(console->gameObject());
    MakeConsole();
    // The stored -1 is not above zero, so the new console falls back to 17 just as it did for -3
    // above.
    EXPECT_FLOAT_EQ(console->mCharH, 17);
}

TEST_F(DebugConsoleTest, AnErrorLoggedOnAWorkerThreadOpensTheLogPageAtTheNextFrame) {
    MakeConsole();
    Frame();
    // join waits until the error has been logged, so the checks below do not race with the thread.
    std::thread([] { Kiv::Debugger::LogError("worker failed"); }).join();
    EXPECT_FALSE(console->IsShowLog());  // nothing happens on the logging thread
    Frame();
    EXPECT_TRUE(console->IsShowLog());
    EXPECT_EQ(console->mCurrBtn, "kBtn_DebugLog");
    // The pop-up also narrows the log page to errors, so the message that opened it is in view.
    EXPECT_EQ(DebugLog::Ins()->mCurrLevel, LogLevel::AllOfError);

    // Warnings only refresh the log page; with pop-up off errors do too.
    console->ClickButton("kBtn_Close");
    console->ClickButton("kBtn_AutoShowErr");
    EXPECT_EQ(console->GetBtnName("kBtn_AutoShowErr"), "弹窗");
    // This frame works off whatever is still pending, and the flag is then cleared by hand, so
    // only the thread's two messages can set it again.
    Frame();
    console->mIsDirty = false;
    std::thread([] {
        Kiv::Debugger::LogWarning("worker warned");
        Kiv::Debugger::LogError("worker failed again");
    }).join();
    Frame();
    EXPECT_FALSE(console->IsShowLog());
    EXPECT_TRUE(console->mIsDirty);  // closed: the refresh waits for the next opening

    // While the log is stopped the hook is ignored.
    console->ClickButton("kBtn_AutoShowErr");
    console->ToggleLog();
    Kiv::Debugger::LogError("while stopped");
    Frame();
    EXPECT_FALSE(console->IsShowLog());
}

TEST_F(DebugConsoleTest, OnlyLinesInsideTheVisibleBandAreDrawnAndTheLogPageScrollsToTheEnd) {
    MakeConsole();
    for (int i = 0; i < 300; ++i) Kiv::Debugger::LogInfo("line {0}", i);
    console->Show();
    Frame();
    console->SetDirty();  // the first refresh ran before a GUI pass had placed the rows
    Frame();
    const auto& lines = console->mAllStr;
    // One header line, then a text line and an empty line for each of the 300 messages: 601 lines.
    ASSERT_EQ(lines.size(), 1u + 300 * 2);
    // Five spare rows are added below the text: 17 * 606 = 10302. Scrolled to the end, the view's
    // top is at 10302 - 864 = 9438.
    const float height = 17.0f * float(lines.size() + 5);
    EXPECT_FLOAT_EQ(console->mMsgHeight, height);
    EXPECT_FLOAT_EQ(console->mScrollPos.y, height - 864);
    auto labels = Drawn(GUICommandKind::Label);
    ASSERT_FALSE(labels.empty());
    // Integer division gives 864 / 17 = 50, so 51 rows at most can start inside the band, however
    // many lines the page holds.
    EXPECT_LE(labels.size(), size_t(864 / 17 + 1));
    for (const auto& l : labels) {
        EXPECT_GE(l.rect.y, console->mScrollPos.y);
        EXPECT_LE(l.rect.y, console->mScrollPos.y + 864);
    }
    EXPECT_EQ(labels.back().text, "");  // each message ends with an empty line
    EXPECT_EQ(labels[labels.size() - 2].text, "<color=#FFFFFFFF>【Info】</color>-line 299");

    // Both edges of the band count: a line exactly at the top is drawn, one just above is not.
    struct Band {
        float scroll;
        float firstY, lastY;
    };
    // Rows start at multiples of 17. Scrolled to 170 the band ends at 1034, so rows 170 to 1020
    // are drawn, 51 in all. At 170.5 the first row drops out and 50 remain. At 1.5 the band ends
    // at 865.5, so the rows run from 17 to 850, again 50.
    for (const Band& b : {Band{170, 170, 1020}, Band{170.5f, 187, 1020}, Band{1.5f, 17, 850}}) {
        SCOPED_TRACE(b.scroll);
        console->mScrollPos.y = b.scroll;
        Frame();
        labels = Drawn(GUICommandKind::Label);
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front().rect.y, b.firstY);
        EXPECT_EQ(labels.back().rect.y, b.lastY);
        EXPECT_EQ(labels.size(), size_t((b.lastY - b.firstY) / 17 + 1));
    }

    Click("ToTop");
    EXPECT_EQ(console->mScrollPos.y, 0);
    // The click changes the scroll position during its frame; the labels are read after another
    // one so that they reflect the new position.
    Frame();
    labels = Drawn(GUICommandKind::Label);
    EXPECT_EQ(labels[0].rect.y, 0);
    // Index 0 is the page's header line, so the first message is at index 1.
    EXPECT_EQ(labels[1].text, "<color=#FFFFFFFF>【Info】</color>-line 0");
}

TEST_F(DebugConsoleTest, DraggingScrollsByTheVerticalMovementFromTheSecondHeldFrameOn) {
    MakeConsole();
    for (int i = 0; i < 100; ++i) Kiv::Debugger::Log("m{0}", i);
    console->Show();
    Frame();
    Frame();  // the page's first showing refreshes once more
    // 500 is far from both ends: 201 lines make the content 17 * 206 = 3502 high, so the view can
    // scroll down to 2638 and no limit distorts the drag.
    console->mScrollPos.y = 500;
    using Engine::Input;
    Input::SetMousePosition({300, 400});
    Input::SetMouseButton(0, true);
    Frame();  // the press: nothing measured
    EXPECT_TRUE(console->mIsPressMouse);
    EXPECT_EQ(console->mScrollPos.y, 500);
    Input::SetMousePosition({300, 370});
    Frame();
    // The scroll follows the pointer's y one to one: 400 to 370 takes 30 off, and the move back up
    // to 390 adds 20 for 490.
    EXPECT_EQ(console->mScrollPos.y, 470);
    Input::SetMousePosition({300, 390});
    Frame();
    EXPECT_EQ(console->mScrollPos.y, 490);
    Input::SetMouseButton(0, false);
    Frame();
    EXPECT_FALSE(console->mIsPressMouse);
    // Releasing clears the remembered position, so the next press does not measure a jump from
    // where this drag ended.
    EXPECT_EQ(console->mPrePointerEventData.position, Engine::Vector2::zero());

    // Drag events of the event system add their movement too.
    Engine::PointerEventData e;
    e.delta = {4, -10};
    console->OnDrag(e);
    // The event's vertical part is added to the current scroll: 490 - 10 = 480.
    EXPECT_EQ(console->mScrollPos.y, 480);
}

TEST_F(DebugConsoleTest, ExportWritesThePageLinesAndTellsLua) {
    StartLua();
    MakeConsole();
    Kiv::Debugger::LogWarning("to export");
    console->Show();
    Frame();
    Calls();
    console->ClickButton("kBtn_Export");
    std::string tips = Calls();
    // rfind with position 0 can match only at the very start, so this tests for a prefix. It is an
    // ASSERT because the path below is cut from the text after it.
    ASSERT_EQ(tips.rfind("Tips:成功导出文件:", 0), 0u) << tips;
    std::string path = tips.substr(std::string("Tips:成功导出文件:").size());
    // This local hides the fixture's dir, hence the this-> in its own initialiser.
    const std::string dir = (this->dir.path() / "data" / "a_DebugDraw").string() + "/";
    ASSERT_EQ(path.rfind(dir, 0), 0u) << path;
    std::string name = path.substr(dir.size());
    EXPECT_EQ(name.size(), std::string("20261226_201500_日志统计.lua").size()) << name;
    // The name begins with a time stamp that differs on every run: eight digits, an underscore and
    // six digits, 15 characters. The test therefore compares the total length and whatever follows
    // those 15.
    EXPECT_EQ(name.substr(15), "_日志统计.lua");
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string expected;
    // The export is the page's lines as they stand, colour tags and empty lines included, each
    // closed by a line break.
    for (const auto& line : console->mAllStr) expected += line + "\n";
    EXPECT_EQ(content, expected);
    EXPECT_NE(content.find("<color=#FFFF00FF>【Warning】</color>-to export\n"), std::string::npos);
    EXPECT_EQ(log->CountContaining("成功导出文件:" + path, LogLevel::Log), 1);
}

TEST_F(DebugConsoleTest, AnExportThatCannotWriteIsLoggedAndNotReportedAsDone) {
    StartLua();
    MakeConsole();
    console->Show();
    Frame();
    Calls();
    std::filesystem::remove_all(dir.path() / "data" / "a_DebugDraw");
    // A plain file in the folder's place makes the write fail whatever rights the test runs with,
    // which taking away permissions would not do for an administrator. The folder has to be
    // removed first to free the name.
    dir.Write("data/a_DebugDraw", "a file where the folder should be");
    console->ClickButton("kBtn_Export");
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(log->CountContaining("成功导出文件"), 0);
    EXPECT_EQ(log->CountContaining("export failed: ", LogLevel::Error), 1);
}

TEST_F(DebugConsoleTest, RunningTheDebugFileNeedsTheFileInTheDebugFolder) {
    StartLua();
    MakeConsole();
    console->Show();
    Calls();
    const std::string path = DebugDraw::GetDebugDir() + "debug.lua";
    console->ClickButton("kBtn_ExecLua");
    EXPECT_EQ(log->CountContaining("不存在文件：" + path + "\n请先建立此文件进行lua调试",
                                   LogLevel::Error),
              1);
    EXPECT_EQ(Calls(), "");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // button looks for it. Lua is then given the path, not the content.
    std::ofstream(path) << "print('hi')";
    console->ClickButton("kBtn_ExecLua");
    EXPECT_EQ(Calls(), "Exec:" + path);
}

TEST_F(DebugConsoleTest, TheCollectButtonsLogTheClientHeapAndCollectLuaGarbage) {
    StartLua();
    MakeConsole();
    console->ClickButton("kBtn_ClientGc");
    EXPECT_EQ(log->CountContaining("Memory used before collection:       ", LogLevel::Log), 1);
    EXPECT_EQ(log->CountContaining("Memory used after full collection:   ", LogLevel::Log), 1);

    auto luaKb = [&] { return host->luaState()->Eval<double>("return collectgarbage('count')"); };
    // With the collector stopped, the 20000 dropped tables stay in memory until something collects
    // them explicitly, which makes the fall below half easy to measure.
    host->luaState()->DoString(
        "collectgarbage('stop') local t = {} for i = 1, 20000 do t[i] = {i} end t = nil");
    double before = luaKb();
    const int64_t collected = Kiv::DebugMemory::Collections();
    // StartCoroutine runs the routine up to its first wait straight away, so Lua's memory is
    // already down on the next line while the client's own collection is still to come.
    Engine::Coroutine release = console->StartCoroutine(console->MyReleaseAsset());
    EXPECT_LT(luaKb(), before / 2);
    EXPECT_EQ(console->mCurrBtn, "");  // the Lua GC button leaves the current button alone
    EXPECT_FALSE(release.isDone());
    EXPECT_EQ(Kiv::DebugMemory::Collections(), collected);  // only after 0.1 s
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_TRUE(release.isDone());
    // The count was taken after the kBtn_ClientGc press, so the two collections here belong to the
    // coroutine alone.
    EXPECT_EQ(Kiv::DebugMemory::Collections(), collected + 2);
}

TEST_F(DebugConsoleTest, ARepeatedButtonKeyIsReportedAndIgnored) {
    MakeConsole();
    bool ran = false;
    console->RegisterButton("kBtn_Close", "other", "", [&](const std::string&) { ran = true; });
    EXPECT_EQ(log->CountContaining("RegisterButton, same button name:kBtn_Close", LogLevel::Error),
              1);
    // Eighteen is the number of bar buttons in the layout test, so the repeated key added none;
    // the first action and label stay in force.
    EXPECT_EQ(console->mBtnDict.size(), 18u);
    console->ClickButton("kBtn_Close");
    EXPECT_FALSE(ran);
    EXPECT_EQ(console->GetBtnName("kBtn_Close"), "关闭");
}

TEST_F(DebugConsoleTest, ChoosingTheTrackerPageKeepsTheSearchAndTheLinesUntilARefresh) {
    StartLua();
    MakeConsole();
    Kiv::Debugger::Log("alpha");
    console->Show();
    Frame();  // the log page's first showing empties the search text
    console->SetSearchStr("alp");
    Frame();
    auto before = console->mAllStr;
    ASSERT_EQ(before.size(), 3u);  // header, the message, its empty line
    console->ClickButton("kBtn_SceneObject");
    Frame();
    EXPECT_EQ(console->mSearchStr, "alp");
    // Choosing the page changes mCurrDebug at once, but the drawn lines are rebuilt only at a
    // refresh, so the log page's lines stay up until SetDirty.
    EXPECT_EQ(console->mAllStr, before);
    EXPECT_EQ(console->mCurrDebug, Kiv::DebugTracker::Ins());
    console->SetDirty();
    Frame();
    ASSERT_FALSE(console->mAllStr.empty());
    EXPECT_NE(console->mAllStr[0].find("_对象和内存_</color>"), std::string::npos);
}

TEST_F(DebugConsoleTest, TheReceiveLogSwitchAndTheConsolesLifeAsALogSink) {
    // Counts the entries instead of just looking for one, so registering the page twice would show
    // up as 2.
    auto sinksHolding = [](const std::shared_ptr<DebugLog>& page) {
        int n = 0;
        for (const auto& s : Kiv::Debugger::debuggers())
            if (s == page) ++n;
        return n;
    };
    MakeConsole();
    auto page = DebugLog::Ins();
    EXPECT_EQ(sinksHolding(page), 1);
    EXPECT_TRUE(console->IsReceivedLog());
    console->ClickButton("kBtn_ReciveLog");
    // The default of -1 tells a stored 0 apart from a preference that was never written.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("IsReceiveLog", -1), 0);
    EXPECT_FALSE(page->useLog);
    Kiv::Debugger::Log("not kept");
    EXPECT_EQ(page->GetAllLogCount(), 0);
    console->ClickButton("kBtn_ReciveLog");
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("IsReceiveLog", -1), 1);
    EXPECT_TRUE(page->useLog);
    EXPECT_EQ(sinksHolding(page), 1);

    // Disabling stops the page; enabling again does not restart it.
    console->set_enabled(false);
    EXPECT_FALSE(page->useLog);
    console->set_enabled(true);
    EXPECT_FALSE(page->useLog);

    Engine::DestroyImmediate(console->gameObject());
    EXPECT_EQ(sinksHolding(page), 0);
    // Peek reports the page without creating one, which Ins would do. The local page pointer still
    // keeps the old object alive, so null here means the shared instance was let go.
    EXPECT_EQ(DebugLog::Peek(), nullptr);
    EXPECT_EQ(DebugDraw::Ins(), nullptr);
}

}  // namespace
