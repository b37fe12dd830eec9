/*
 * Gives tag strings shared names, so that code setting a tag and code looking it up use the same
 * spelling. RuntimeInitialize::EnterGame takes the camera and manager tags from here when it
 * builds those objects itself.
 */
#pragma once

namespace Kiv {

// Tags the content relies on. The client also looks up "MainUI", "GuiCamera" and "QualityEffect".
class Tag {
public:
    static constexpr const char* kUntagged = "Untagged";
    // Case is part of each value: this one is lowercase, while kNpc and kPlayer are capitalised.
    static constexpr const char* kWarrior = "warrior";
    static constexpr const char* kLand = "land";
    static constexpr const char* kGrave = "grave";
    static constexpr const char* kUICamera = "UICamera";
    static constexpr const char* kMainCamera = "MainCamera";
    static constexpr const char* kBottomQuad = "BottomQuad";
    static constexpr const char* kUIRoot = "UIRoot";
    static constexpr const char* kNpc = "Npc";
    static constexpr const char* kPlayer = "Player";
    static constexpr const char* kGuide = "guide";
    static constexpr const char* kUnlockAreas = "UnlockAreas";
    static constexpr const char* kUnHighLight = "UnHighLight";
    static constexpr const char* kUIEffect = "UIEffect";
    static constexpr const char* kObstacle = "Obstacle";
    static constexpr const char* kGameManager = "GameManager";
};

}  // namespace Kiv
