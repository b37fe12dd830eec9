#pragma once
// The overhead bar of a character: HP and MP fills, name, level, blood text, hero title and
// artifact stars, and for bosses the highlight of HP just lost. The bar is a pooled template put
// under the character's top-UI object, which a UIFollowTarget keeps over the character; its
// optional parts are looked up on first use and kept.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UISpriteChange.h"
#include "ui/UISpriteState.h"
#include "util/Util.h"

namespace Kiv {

class BossBloodHighlight;
class BossBloodHighlightManager;

class HeadInfoBar : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.HeadInfoBar"; }

    static constexpr float kBossHpHighlightDuration = 0.3f;

    std::shared_ptr<Engine::GameObject> barRoot;
    Engine::WeakRef<Engine::Image> hpBarFill;
    Engine::WeakRef<Engine::Image> mpBarFill;
    Engine::WeakRef<Engine::Text> nameText;
    Engine::WeakRef<Engine::Image> cdBarFill;
    Engine::WeakRef<Engine::Text> levelText;
    Engine::WeakRef<Engine::GameObject> myParent;
    Engine::WeakRef<Engine::GameObject> headBar;
    bool coolDownStarted = false;
    Util::BoolRetDelegate coolDownCallback;
    float coolDownMaxTime = 0;
    float coolDownDelta = 0;
    bool isSkillCoolDownOver = false;
    std::string skillId;
    std::string Name;
    std::shared_ptr<BossBloodHighlightManager> bossHpHighlightMgr;

    // Moves this object under parent and spawns the bar template there.
    void Init(Engine::Transform* parent, const std::string& resPath);
    void SetName(const std::string& name);
    void SetHpPrecent(float percent);
    // The fill of the image on the descendant named root.
    void SetHpPrecent(const std::string& root, float percent);
    void SetMpPercent(float percent);
    void SetMpShowState(bool state);
    // "Lv" before the plain level, inside whatever markup wraps it.
    void SetLevel(const std::string& level);
    void SetBloodText(const std::string& text);
    void SetTitleImage(const std::string& imagePath, const std::string& effectPath);
    void SetArtifactBar(const std::string& path, int quality, int star,
                        const std::string& starIconPath);
    void ShowHeadBar(bool isShow);
    bool IsShowHeadBar() const;
    Engine::Transform* GetNego_Order() const;
    void ChangeHpSprite(int state);
    void ChangeHpSprite(const std::string& root, int state);
    void ChangeHpSprite(UISpriteState state) { ChangeHpSprite(static_cast<int>(state)); }
    void ChangeHpSprite(const std::string& root, UISpriteState state) {
        ChangeHpSprite(root, static_cast<int>(state));
    }
    void SetHpHighlight(const std::string& path, float start, float end);
    void InitBossHpHight();
    void SelectHero(bool) {}
    void Destroy();

    // The cool-down display (nothing in the client starts one).
    void StartCoolDown(const std::string& skillid, float cd, Util::BoolRetDelegate callBack,
                       float startDelta);
    void ReStartCoolDown(const std::string& skillid);
    bool IsSkillCoolDownOver() const {
        return isSkillCoolDownOver && coolDownMaxTime <= coolDownDelta;
    }

    // The parts found so far (for the character and tests).
    const std::vector<std::shared_ptr<Engine::GameObject>>& artifactStars() const {
        return _artifactStars;
    }
    Engine::Transform* titleTrans() const { return _titleTrans.get(); }
    Engine::GameObject* titleEffect() const { return _titleEffect.get(); }

    static void RegisterType();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Release();
    // Gives the bar and what hangs on it back and forgets its parts.
    void ReleaseBar();
    Engine::Transform* Bar() const { return barRoot ? barRoot->transform() : nullptr; }
    Engine::Transform* HeadBarTrans() const;
    void ReleaseTitleEffect();
    // The descendant named root of the bar, with the warnings of the by-name calls.
    Engine::Transform* NamedNode(const std::string& root) const;

    Engine::WeakRef<Engine::Transform> _mpBarTrans;
    bool _mpLooked = false;
    Engine::WeakRef<Engine::Transform> _nameTrans;
    bool _nameLooked = false;
    Engine::WeakRef<Engine::Transform> _artifactTrans;
    std::vector<std::shared_ptr<Engine::GameObject>> _artifactStars;
    Engine::WeakRef<Engine::Transform> _titleTrans;
    bool _titleLooked = false;
    Engine::WeakRef<Engine::Image> _titleImage;
    std::shared_ptr<Engine::GameObject> _titleEffect;
    Engine::WeakRef<Engine::Transform> _levelTrans;
    bool _levelLooked = false;
    Engine::WeakRef<UISpriteChange> _boolSpriteChange;
    Engine::WeakRef<Engine::Transform> _skillBarTrans;
    Engine::WeakRef<Engine::Transform> _headBarTrans;
    // Highlights still running on this bar: they go with it.
    std::vector<Engine::WeakRef<BossBloodHighlight>> _highlights;
};

}  // namespace Kiv
