#pragma once
// A sector reveal on a textured quad: a mask texture made from the main texture's alpha is
// visible (alpha 1) for the angles from `_start` to `_angle` degrees, clockwise from 12 o'clock,
// and drawn by the shader "B3/CircleProgress" as its texture "_Mask".
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace Engine {
class GameObject;
class Texture2D;
}  // namespace Engine

namespace Kiv {

enum class ProgressDirection : int32_t { Horizontal = 1, Vertical = 2 };

class CircleProgress : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.CircleProgress"; }

    ProgressDirection direction = ProgressDirection::Vertical;
    float showWidth = 1;
    float showHeight = 1;

    // Sets the shader, builds the mask from the object's main texture and the quad mesh.
    void InitMask(Engine::GameObject* go);
    // Writes the visible range into the mask's alpha (every pixel) and applies it.
    void UpdateTexture();
    // The range for the next UpdateTexture.
    void SetMaskStart(float start, float angle) {
        _start = start;
        _angle = angle;
    }
    void SetColor(float r, float g, float b);
    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }

    const std::shared_ptr<Engine::Texture2D>& maskTexture() const { return _maskTex; }
    // The clockwise angle in degrees (0 to 360) of a pixel (x from the left, y from the
    // bottom) seen from the centre, 0 being straight up.
    float AngleOf(int x, int y) const;

    static void RegisterType();

protected:
    void Awake() override;

private:
    void BuildMesh(Engine::GameObject* go);

    int _width = 128;
    int _height = 128;
    Engine::Vector2 _zeroPoint;
    Engine::Vector2 _forward{0, 1};
    float _start = 0;
    float _angle = 360;
    std::shared_ptr<Engine::Texture2D> _maskTex;
    Engine::Color _wc;
};

}  // namespace Kiv
