#pragma once

namespace Kiv {

// Editor frame time; nothing in the running game sets it.
class EditTime {
public:
    static float deltaTime() { return _deltaTime; }
    static void set_deltaTime(float v) { _deltaTime = v; }

private:
    static inline float _deltaTime = 0;
};

}  // namespace Kiv
