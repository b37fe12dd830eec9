#pragma once
// On the cloud panel's animated part: the enter and quit clips end with an event that calls one
// of these two operations by name.
#include <functional>

#include "engine/core/Behaviour.h"

namespace Kiv {

class LoadingCloudAnimatorHelper : public Engine::Behaviour {
public:
    static constexpr const char* kEnterFinish = "OnEnterFinish";
    static constexpr const char* kQuitFinish = "OnQuitFinish";
    std::string TypeName() const override { return "Kiv.LoadingCloudAnimatorHelper"; }

    std::function<void()> onEnterFinish;
    std::function<void()> onQuitFinish;

    void OnEnterFinish() {
        if (onEnterFinish) onEnterFinish();
    }
    void OnQuitFinish() {
        if (onQuitFinish) onQuitFinish();
    }
};

}  // namespace Kiv
