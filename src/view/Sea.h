#pragma once
// The sea plane: one static grid of width x height cells of `unit` world units centred on its
// object, with random vertex colours that its shader animates. Built once when it starts.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace Kiv {

class Sea : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.Sea"; }

    int width = 60;
    int height = 60;
    float unit = 40;
    // Taken (and kept in width or height) when that one is negative.
    static int WIDTH;
    static int HEIGHT;

    // Sets the material values and rebuilds the mesh.
    void Build();

protected:
    void Start() override;

private:
    Engine::WeakRef<Engine::MeshFilter> _meshFilter;
    Engine::WeakRef<Engine::MeshRenderer> _renderer;
};

}  // namespace Kiv
