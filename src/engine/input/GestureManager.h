#pragma once
// Turns the frame's touches into fingers and hands them, once per frame in its Update, to every
// enabled finger detector and gesture recognizer. The UI's pointer events of the frame are sent
// before Update (TouchInputModule), so a UI click is known before the frame's gestures.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/input/Finger.h"

namespace Engine {

class GestureManager : public Behaviour {
public:
    std::string TypeName() const override { return "Engine.GestureManager"; }

    // The live manager, or null.
    static GestureManager* Instance();

    // Keep this object across scene loads.
    bool makePersistent = false;
    // Take touches from a remote test device when one is attached (none on this host).
    bool detectRemoteDevice = false;

    const std::vector<Finger>& fingers() const { return _fingers; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ReadTouches(double now);

    std::vector<Finger> _fingers;
    std::vector<int> _releaseNext;  // fingers that began and ended within one frame
};

}  // namespace Engine
