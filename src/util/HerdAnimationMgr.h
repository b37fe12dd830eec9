#pragma once
// The crowd-animation manager (one, on the kept object "HerdAnimationMgr", which the game reload
// spares). Crowd playback itself is not built yet: the manager only decides, once per start-up
// pass, whether models may use GPU instancing.
#include <string>

#include "util/Singleton.h"

namespace Kiv {

class HerdAnimationMgr : public Singleton<HerdAnimationMgr> {
public:
    std::string TypeName() const override { return "Kiv.HerdAnimationMgr"; }

    // Clears the caches, then uses instancing only on an OpenGL ES 3 device whose version text
    // names "OpenGL ES" and "3.1" or "3.2".
    void InitMgr();

    bool useInstancing = false;

    static void RegisterType();
};

}  // namespace Kiv
