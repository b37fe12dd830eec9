// The native dialog facade: labels that persist, which action each button runs, the host's
// answers to the titleless form, and the image picker that answers at once.
#include "PlatformFixture.h"
#include "platform/ImagePickerManager.h"
#include "platform/PlatformDialog.h"
#include "platform/iOSDialog.h"
#include "support/LuaScript.h"

namespace {

using Kiv::PlatformDialog;
using Type = Kiv::PlatformDialog::Type;

struct PlatformDialogTest : KivTest::PlatformFixture {
    std::vector<std::string> pressed;
    // The action copies the name, so it stays valid after the call that made it; what it records
    // goes to the fixture.
    PlatformDialog::Callback Press(const std::string& name) {
        return [this, name] { pressed.push_back(name); };
    }
    void TearDown() override {
        // Open alerts and labels are static state. Cleared first, while the rest of the fixture is
        // still standing.
        PlatformDialog::Clear();
        PlatformFixture::TearDown();
    }
};

TEST_F(PlatformDialogTest, ButtonsTakeTheLabelsSetLastAndTheirOwnActions) {
    // One button: only the positive label is set, and the one button runs the positive action.
    PlatformDialog::SetButtonLabel("重试");
    PlatformDialog::Show("提示", "网络错误", Type::SubmitOnly, Press("retry"), nullptr);
    // Everything is read through this pointer before a button is pressed, because answering the
    // alert closes it.
    const PlatformDialog::Shown* one = PlatformDialog::Open();
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->title, "提示");
    EXPECT_EQ(one->message, "网络错误");
    EXPECT_EQ(one->positiveLabel, "重试");
    EXPECT_FALSE(one->negativeLabel.has_value());
    // An alert without a negative button refuses the press and stays open, which is why the
    // positive press still finds it.
    EXPECT_FALSE(PlatformDialog::PressNegative());
    EXPECT_TRUE(PlatformDialog::PressPositive());
    EXPECT_EQ(pressed, std::vector<std::string>{"retry"});
    EXPECT_EQ(PlatformDialog::Open(), nullptr);

    // The negative label of the last two-label call stays through a one-label call.
    PlatformDialog::SetButtonLabel("确定", std::string("退出游戏"));
    // An empty second label means "leave it as it is", not "remove it".
    PlatformDialog::SetButtonLabel("重试", std::nullopt);
    PlatformDialog::Show("提示", "更新失败", Type::OKCancel, Press("ok"), Press("quit"));
    const PlatformDialog::Shown* two = PlatformDialog::Open();
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->positiveLabel, "重试");
    EXPECT_EQ(two->negativeLabel.value_or("?"), "退出游戏");
    EXPECT_TRUE(PlatformDialog::PressNegative());
    EXPECT_EQ(pressed.back(), "quit");
    // Counts the alerts shown so far, not those still open; both have been answered by now.
    EXPECT_EQ(PlatformDialog::ShownCount(), 2u);

    // One implementation on one kept object serves every call.
    EXPECT_EQ(&PlatformDialog::Instance(), &PlatformDialog::Instance());
    auto go = Engine::GameObject::Find("PlatformDialog");
    ASSERT_NE(go, nullptr);
    // The facade found by object name must be the instance the static calls use, since host
    // messages look it up by that name.
    EXPECT_EQ(go->GetComponent<PlatformDialog>().get(), &PlatformDialog::Instance());
}

TEST_F(PlatformDialogTest, AnActionMayShowTheNextDialog) {
    PlatformDialog::SetButtonLabel("重试");
    // This action runs inside PressPositive, so the second alert opens while the first is still
    // being answered. Closing the first must not take the new one with it.
    PlatformDialog::Show("a", "first", Type::SubmitOnly, [this] {
        PlatformDialog::Show("b", "second", Type::SubmitOnly, Press("second"));
    });
    ASSERT_TRUE(PlatformDialog::PressPositive());
    ASSERT_NE(PlatformDialog::Open(), nullptr);
    EXPECT_EQ(PlatformDialog::Open()->message, "second");
    ASSERT_TRUE(PlatformDialog::PressPositive());
    EXPECT_EQ(pressed, std::vector<std::string>{"second"});
}

TEST_F(PlatformDialogTest, OnlyOpenAlertsKeepTheirActions) {
    // Serves as a probe for the lifetime of an action: the first alert's action holds a copy, and
    // the weak pointer shows when the last one is gone.
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    PlatformDialog::SetButtonLabel("重试");
    PlatformDialog::Show("a", "first", Type::SubmitOnly, [held] {});
    PlatformDialog::Show("b", "second", Type::SubmitOnly, Press("second"));
    // Gives up the test's own copy, so that from here on just the alert's action keeps the number
    // alive.
    held.reset();
    // The press goes to the alert shown last. The second is answered and the first becomes the
    // open one again, still with its action.
    ASSERT_TRUE(PlatformDialog::PressPositive());
    ASSERT_NE(PlatformDialog::Open(), nullptr);
    EXPECT_EQ(PlatformDialog::Open()->message, "first");
    EXPECT_FALSE(watch.expired());
    ASSERT_TRUE(PlatformDialog::PressPositive());
    EXPECT_TRUE(watch.expired());  // the answered alert held the last copy
    EXPECT_EQ(PlatformDialog::Open(), nullptr);
    EXPECT_EQ(PlatformDialog::ShownCount(), 2u);
}

TEST_F(PlatformDialogTest, TheTitlelessFormAnswersThroughTheHostMessages) {
    struct Case {
        Type type;
        const char* negativeRuns;
    };
    // A dialog with one button runs the positive action whichever answer the host sends, so "no"
    // is never recorded for SubmitOnly.
    for (const Case& c : {Case{Type::SubmitOnly, "yes"}, Case{Type::OKCancel, "no"}}) {
        pressed.clear();
        PlatformDialog::Show("message only", c.type, Press("yes"), Press("no"));
        EXPECT_EQ(PlatformDialog::Open(), nullptr);  // the Android dialog shows nothing for it
        ASSERT_TRUE(KivTest::FakeHost::Send("PlatformDialog", "OnPositive", ""));
        // Sent after the positive answer to the same dialog, so the actions of this form are not
        // dropped with the first answer.
        ASSERT_TRUE(KivTest::FakeHost::Send("PlatformDialog", "OnNegative", ""));
        EXPECT_EQ(pressed, (std::vector<std::string>{"yes", c.negativeRuns}));
    }
}

TEST_F(PlatformDialogTest, TheIosDialogShowsNothing) {
    // Hands over ownership of another implementation; the static calls below go through it without
    // any change.
    PlatformDialog::Instance().SetDialog(std::make_unique<Kiv::iOSDialog>());
    PlatformDialog::SetButtonLabel("OK", std::string("Cancel"));
    PlatformDialog::Show("t", "m", Type::OKCancel, Press("ok"), Press("cancel"));
    PlatformDialog::Dismiss();
    // Show was called, but this implementation counts nothing as shown.
    EXPECT_EQ(PlatformDialog::ShownCount(), 0u);
    EXPECT_EQ(Kiv::PlatformDialogTypeExtention::ToInt(Type::OKCancel), 1);
}

struct ImagePickerTest : KivTest::PlatformFixture {
    std::vector<std::vector<Engine::Value>> answers;
    Kiv::Util::VoidDelegateXArgs Record() {
        return [this](const std::vector<Engine::Value>& args) { answers.push_back(args); };
    }
    static std::string Text(const Engine::Value& v) {
        // A value that is no text gets a marker of its own, so it cannot be mistaken for an empty
        // string.
        return v.AsString() ? *v.AsString() : "<not text>";
    }
    static bool Flag(const Engine::Value& v) {
        // Anything but a true bool reads as false, including values of other types.
        bool b = false;
        return v.isBool() && v.TryBool(b) && b;
    }
};

TEST_F(ImagePickerTest, ARequestFailsAtOnceAndHostAnswersReachTheLastCallback) {
    auto picker = Create<Kiv::ImagePickerManager>("ImagePickerManager");
    EXPECT_EQ(Kiv::ImagePickerManager::Instance(), picker.get());
    // The callback is called with a false flag and a reason, and it stays registered: the host
    // answers below go to the same one.
    picker->StartImagePicker("head.jpg", Record());
    ASSERT_EQ(answers.size(), 1u);  // before StartImagePicker returned
    ASSERT_EQ(answers[0].size(), 2u);
    EXPECT_FALSE(Flag(answers[0][0]));
    EXPECT_FALSE(Text(answers[0][1]).empty());

    struct Case {
        const char* method;
        const char* text;
        bool ok;
        const char* passed;
        const char* logged;
        bool rewritten;  // only a "file:///" path is
    };
    const Case cases[] = {
        {"OnComplete", "file:///sdcard/DCIM/a.jpg", true, "/sdcard/DCIM/a.jpg",
         "path.Replace file:// /sdcard/DCIM/a.jpg", true},
        {"OnComplete", "/sdcard/b.jpg", true, "/sdcard/b.jpg",
         "===========OnComplete /sdcard/b.jpg", false},
        {"OnComplete", "content://media/file://x", true, "content://media/file://x",
         "===========OnComplete content://media/file://x", false},
        {"OnFailure", "cancelled", false, "cancelled", "===========OnFailure cancelled", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        answers.clear();
        log->Clear();
        ASSERT_TRUE(KivTest::FakeHost::Send("ImagePickerManager", c.method, c.text));
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(Flag(answers[0][0]), c.ok);
        EXPECT_EQ(Text(answers[0][1]), c.passed);
        EXPECT_EQ(log->Count(c.logged), 1) << log->All();
        // The other rows must not log a replacement at all, so the count has to be zero there.
        EXPECT_EQ(log->Count("path.Replace"), c.rewritten ? 1 : 0) << log->All();
    }

    Engine::DestroyImmediate(picker->gameObject());
    EXPECT_EQ(Kiv::ImagePickerManager::Instance(), nullptr);
}

TEST_F(ImagePickerTest, ScriptsGetTheFailureBeforeTheCallReturns) {
    Create<Kiv::ImagePickerManager>("ImagePickerManager");
    auto lua = NewLua();
    // The arguments arrive as one Lua list counted from 1: got[1] is the flag and got[2] the
    // reason. The second call adds a further argument and fails in the same way.
    KivTest::RunLua(*lua, R"(
        local got
        ImagePickerManager.Instance:StartImagePicker("out.jpg", function(args) got = args end)
        assert(got and got[1] == false and type(got[2]) == "string")
        got = nil
        ImagePickerManager.Instance:StartImagePicker("out.jpg", function(args) got = args end, 2)
        assert(got and got[1] == false)
    )");
    Kiv::ImagePickerManager::Instance()->onImagePicker = nullptr;  // holds a function of `lua`
}

}  // namespace
