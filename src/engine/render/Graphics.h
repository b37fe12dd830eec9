#pragma once
// Global shader values and the execution of command buffers. There is no GPU: executing a
// buffer applies its global values and appends its draws, with the target they went to, to a
// log that can be read back, as are the texture copies (Blit).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/render/CommandBuffer.h"

namespace Engine {

class Graphics {
public:
    struct Draw {
        std::shared_ptr<RenderTexture> target;  // null: the screen
        RenderCommand command;                  // the DrawRenderer command
        // Global values in force when the draw ran.
        std::map<std::string, Vector4> vectors;
        std::map<std::string, Matrix4x4> matrices;
        std::map<std::string, std::shared_ptr<RenderTexture>> textures;
    };

    // One copy of a texture, through a material pass or plain (material null, pass -1); the
    // material's floats and vectors as they were at the copy.
    struct BlitRecord {
        std::shared_ptr<RenderTexture> source;
        std::shared_ptr<RenderTexture> destination;  // null: the screen
        std::shared_ptr<Material> material;
        int pass = -1;
        std::map<std::string, float> floats;
        std::map<std::string, Vector4> vectors;
    };
    static void Blit(const std::shared_ptr<RenderTexture>& source,
                     const std::shared_ptr<RenderTexture>& destination);
    static void Blit(const std::shared_ptr<RenderTexture>& source,
                     const std::shared_ptr<RenderTexture>& destination,
                     const std::shared_ptr<Material>& material, int pass = -1);
    static const std::vector<BlitRecord>& blits();

    static void ExecuteCommandBuffer(const CommandBuffer& buffer);
    static const std::vector<Draw>& draws();
    static int executedCount();
    static void ClearLog();

    static void SetGlobalVector(const std::string& name, const Vector4& v);
    static void SetGlobalMatrix(const std::string& name, const Matrix4x4& m);
    static void SetGlobalTexture(const std::string& name, std::shared_ptr<RenderTexture> t);
    static Vector4 GetGlobalVector(const std::string& name);
    static Matrix4x4 GetGlobalMatrix(const std::string& name);  // identity when unset
    static std::shared_ptr<RenderTexture> GetGlobalTexture(const std::string& name);
    // Forgets every global value (and the log).
    static void Reset();

    // The projection as the device wants it; this device's clip space matches the engine's
    // (and a texture is addressed like the screen), so it is returned unchanged.
    static Matrix4x4 GetGPUProjectionMatrix(const Matrix4x4& projection, bool renderIntoTexture);

    // Colours are authored in gamma space; in a linear project they are converted for shaders.
    static bool linearColorSpace;
};

}  // namespace Engine
