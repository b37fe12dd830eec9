/*
 * Collects renderers by testing whether a shared material's shader name contains "Standard". The
 * tick clears `update` before scanning, so one switch gives one scan.
 */
#include "view/FindDefaultShader.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "util/Debugger.h"
#include "util/Util.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<FindDefaultShader, Engine::Behaviour>("Kiv.FindDefaultShader")
        .Field("update", &FindDefaultShader::update);
    return true;
}();

}  // namespace

std::vector<std::string> FindDefaultShader::Find() {
    std::vector<std::string> found;
    for (auto& r : Engine::FindObjectsOfType<Engine::Renderer>()) {
        for (const auto& m : r->sharedMaterials) {
            // A null material gives an empty name and is passed over; one without a shader object
            // is judged by its stored shaderName.
            std::string shader = m ? (m->shader ? m->shader->name() : m->shaderName) : "";
            if (shader.find("Standard") == std::string::npos) continue;
            found.push_back(Util::GetGameObjectAbsPath(r->gameObject()));
            Debugger::Log(found.back());
            // One match is enough, so a renderer is listed once however many materials match.
            break;
        }
    }
    return found;
}

void FindDefaultShader::Start() {
    Find();
}

void FindDefaultShader::Update() {
    if (!update) return;
    update = false;
    Find();
}

}  // namespace Kiv
