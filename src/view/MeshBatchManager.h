#pragma once
// The facade of per-material mesh batching. Batching is off in this client: every call is
// accepted and leaves the objects exactly as they are.
#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Kiv {

class MeshBatchManager : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.MeshBatchManager"; }

    static MeshBatchManager* Instance();

    void AddBatch(Engine::GameObject* go, int layer) {}
    void DelBatch(Engine::GameObject* go) {}
    void PauseBatch(Engine::GameObject* go) {}
    void ResumeBatch(Engine::GameObject* go) {}
    void ClearAll() {}

    // Batches by layer; always empty here.
    const std::map<int, int>& batches() const { return _batches; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::map<int, int> _batches;
};

}  // namespace Kiv
