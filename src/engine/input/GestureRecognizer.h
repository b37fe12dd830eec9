#pragma once
// Base of the gesture recognizers. An exclusive recognizer only starts a gesture while exactly
// its number of fingers touch the screen, and a gesture of it in progress ends (or, for a tap,
// fails) once more fingers touch.
#include <string>

#include "engine/input/GestureComponent.h"

namespace Engine {

class TypeRegistry;

class GestureRecognizer : public GestureComponent {
public:
    std::string TypeName() const override { return "Engine.GestureRecognizer"; }

    bool isExclusive = false;

    // Registers the base type once; each recognizer's registration calls it first, as the order
    // of static set-up across files is not fixed.
    static void RegisterBaseType(TypeRegistry& reg);

protected:
    // The finger of that index in the frame, or null.
    static const Finger* FindFinger(const FingerFrame& frame, int index) {
        for (const Finger& f : frame.fingers)
            if (f.index == index) return &f;
        return nullptr;
    }
    // The two lowest-indexed fingers down now; false when fewer are down.
    static bool FirstTwoDown(const FingerFrame& frame, int& a, int& b) {
        a = b = -1;
        for (const Finger& f : frame.fingers) {
            if (!f.isDown) continue;
            if (a < 0) {
                a = f.index;
            } else {
                b = f.index;
                return true;
            }
        }
        return false;
    }
};

}  // namespace Engine
