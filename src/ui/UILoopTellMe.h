#pragma once
// A ticker of notices: Lua queues notices (lists of changes to a copy of the template); one is
// shown whenever the container's previous slide has finished, the slide quicker the longer the
// queue, and at most maxCount stay listed (the oldest fades out).
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenPosition.h"
#include "ui/ListData.h"

namespace Kiv {

class UILoopTellMe : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UILoopTellMe"; }

    Engine::WeakRef<Engine::GameObject> _Nego_TellMe;
    Engine::WeakRef<Engine::GameObject> _ImgC_Bg;
    Engine::WeakRef<Engine::TweenPosition> _tweenPos;
    bool _isFinished = true;
    std::vector<Engine::WeakRef<Engine::GameObject>> _GoList;
    float durationMax = 0.3f;
    float durationMin = 0.1f;
    std::string parentName = "Nego_TellMe";
    std::string cloneName = "Nego_TellMe/ImgC_Bg";
    int maxCount = 3;
    std::deque<std::vector<ListData>> _tellMeDatas;

    // Each appends one record to notice `index` (from 1), first growing the queue with empty
    // notices; an index below 1 is std::out_of_range.
    void AddText(const std::string& rootPath, const std::string& text, int index);
    void AddImage(const std::string& rootPath, const std::string& path, int index);
    void AddChangeSpriteImage(const std::string& rootPath, UISpriteState spType, int index);
    void AddChangeTexture(const std::string& rootPath, const std::string& path,
                          const std::string& textureKey, int index);
    int GetTellMeDataLength() const { return int(_tellMeDatas.size()); }
    // Counted from 0 (std::out_of_range outside the queue).
    void RemoveTellMeData(int index);

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;

private:
    std::vector<ListData>& Notice(int index);
    void Apply(Engine::GameObject& copy, const std::vector<ListData>& records);
    void FadeOut(Engine::GameObject& notice);
};

}  // namespace Kiv
