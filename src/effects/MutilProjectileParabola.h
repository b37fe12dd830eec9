#pragma once
// A volley: playTimes shots of the parabola from one start to one end point, one every interval
// seconds of engine time. Landings are counted in hitPointCount (the hit flag stays down); each
// shot is removed hitWait seconds after it landed, and the volley clears itself once all are.
#include <list>

#include "effects/ProjectileParabola.h"

namespace Kiv::B3::Base {

class MutilProjectileParabola : public ProjectileParabola {
public:
    static void RegisterTypes();

    // One shot of the volley.
    class EndFlyItem {
    public:
        std::shared_ptr<Engine::GameObject> flyingObject;
        std::shared_ptr<Engine::GameObject> hitObject;
        Engine::WeakRef<ParabolaTrajectory> prabolaControl;
        bool isTranjectoryFinishedLastFrame = false;
        bool isTrajectoryFinished = false;
        float hitWait = 0.5f;

        // A landed shot: the flight hides, the impact hides once the wait is over.
        void FinishUpdate();
        bool IsFinish() const { return hitWait <= 0; }
        void Destroy();
    };

    bool IsFinished() const override { return _curFinishCount == playTimes; }
    void SetEndPosition(const Engine::Vector3& p) override;
    void SetSpeed(float) override {}
    void Destroy() override;
    std::shared_ptr<Engine::GameObject> GetMainObject() override;
    std::vector<std::shared_ptr<Engine::GameObject>> GetPauseObject() override;

    int32_t curPlayingCount() const { return _curPlayingCount; }
    int32_t curFinishCount() const { return _curFinishCount; }
    const std::list<EndFlyItem>& runningItems() const { return _runningItem; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Launch();
    void DestroyShots();

    int32_t _curPlayingCount = 0;
    int32_t _curFinishCount = 0;
    std::list<EndFlyItem> _runningItem;
    float _interval = 0;
};

}  // namespace Kiv::B3::Base
