// Rich text of chat: parse and lay out a 2,000-character text with mixed tags on DejaVu Sans, in
// microseconds per text (the parse loads the tags' assets), and its ratio to the same work on
// 2,000 characters without tags.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontUtf8.h"
#include "engine/ui/RectTransform.h"
#include "ui/KivRichText.h"
#include "ui/UIResources.h"

namespace {

using RT = Kiv::KivRichText;

// A chat log: names as links, colours, underlines, emotes, item icons, images, CJK and breaks.
std::string ChatText(bool tags) {
    const char* tagged[] = {
        "#c(player:10231)#YKnight#n#c(): attack the north gate #5 now!#r",
        "#Gguild#n: #u()everyone online#n? reward #1001 for the top three #120#r",
        "#c(item:88)#C(FF8000FFFFD000FF)Dragon Blade#C()#c() dropped, #o(res:UI/icon/gem.png) x3 ",
        "龙骑士: 我们在北门集合 #12 马上出发！#r",
        "#Bsystem#n: #R#u()maintenance in 10 minutes#n, see #c(url:notice)the notice#c() #r",
    };
    const char* plain[] = {
        "Knight: attack the north gate now, everyone move to the wall! ",
        "guild: everyone online? reward for the top three players tonight. ",
        "Dragon Blade dropped, three gems and a shield for the raid team. ",
        "龙骑士: 我们在北门集合 马上出发！我们在北门集合 马上出发！",
        "system: maintenance in ten minutes, see the notice on the board. ",
    };
    std::u32string out;
    for (size_t i = 0; out.size() < 2000; ++i)
        out += Engine::Utf8ToUtf32(tags ? tagged[i % 5] : plain[i % 5]);
    out.resize(2000);
    return Engine::Utf32ToUtf8(out);
}

struct Fixture {
    Engine::Runtime engine;
    std::shared_ptr<RT> rt;
    std::shared_ptr<Engine::Sprite> sprite = std::make_shared<Engine::Sprite>();
    std::shared_ptr<Engine::GameObject> emote = Engine::RectTransform::CreateGameObject("emote");
    explicit Fixture(const std::string& text) {
        rt = Engine::GameObject::Create("chat")->AddComponent<RT>();
        rt->SetPivot(0, 1);
        rt->SetRectSize(600, 100000);
        rt->set_fontSize(24);
        rt->set_maxChars(4000);
        rt->set_font(Engine::Font::GetBuiltin());
        // Some of the tags' assets, as the resource manager would serve them.
        sprite->rect = {0, 0, 28, 28};
        Engine::RectTransform::Of(emote.get())->set_sizeDelta({28, 28});
        emote->SetActive(false);
        Kiv::UIResources::loader().raw = [this](const std::string& path, const Engine::AssetType&) {
            bool known = path == "Assets/Common/Emote/Statics/i120.png" ||
                         path == "trunk/Assets/UI/common/icon/item/1001.png" ||
                         path == "UI/icon/gem.png";
            return known ? std::shared_ptr<Engine::Object>(sprite) : nullptr;
        };
        Kiv::UIResources::loader().spawn = [this](const std::string& path) {
            return path == "Assets/Common/Emote/Prefabs/i005.prefab" ? Engine::Instantiate(*emote)
                                                                     : nullptr;
        };
        rt->set_text(text);  // warms the glyph cache
    }
};

void Run(benchmark::State& state, bool tags) {
    Fixture f(ChatText(tags));
    size_t lines = 0;
    for (auto _ : state) {
        f.rt->ParseText();
        f.rt->UpdateLines();
        lines = f.rt->lines().size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = double(lines);
}

void BM_ChatWithTags(benchmark::State& state) {
    Run(state, true);
}
void BM_ChatPlain(benchmark::State& state) {
    Run(state, false);
}

BENCHMARK(BM_ChatWithTags)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatPlain)->Unit(benchmark::kMicrosecond);

// Keeps the per-run real time of each benchmark so the ratio can be printed at the end.
class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            double us = r.GetAdjustedRealTime();  // in the benchmark's unit (µs)
            if (r.benchmark_name().find("WithTags") != std::string::npos) tagged = us;
            if (r.benchmark_name().find("Plain") != std::string::npos) plain = us;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double tagged = 0, plain = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Recorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.tagged > 0 && reporter.plain > 0) {
        std::printf(
            "rich text: %.1f us per 2,000-character chat text with tags; %.2fx the time "
            "of 2,000 characters without tags (%.1f us)\n",
            reporter.tagged, reporter.tagged / reporter.plain, reporter.plain);
    }
    benchmark::Shutdown();
    return 0;
}
