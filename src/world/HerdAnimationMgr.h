#pragma once
// The crowd-animation manager: decides once per start-up whether models use the GPU-instanced
// crowd player. Reached through Instance (made on first use on an object "HerdAnimationMgr",
// kept across scenes). The instanced player itself is not built, so models always play on their
// animator whatever the decision.
#include "util/Singleton.h"

namespace Kiv {

class HerdAnimationMgr : public Singleton<HerdAnimationMgr> {
public:
    static void RegisterTypes();

    bool useInstancing = false;

    // Only on an OpenGL ES 3 device whose version text names "OpenGL ES" and 3.1 or 3.2.
    void InitMgr();
};

}  // namespace Kiv
