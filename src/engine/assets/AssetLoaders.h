#pragma once
// The decoders of the engine's own asset types (payload formats below). Templates are decoded by
// the scene-graph layer, which registers its loader with AssetBundle::RegisterLoader.
//
//   Engine.TextAsset, Engine.Font      raw bytes
//   Engine.Texture2D                   PNG
//   Engine.Sprite                      {"texture": path, "rect": [x, y, w, h], "pivot": [x, y],
//                                       "pixelsPerUnit": n}  (rect defaults to the whole texture)
//   Engine.Material                    {"shader": name, "colors": {n: [r, g, b, a]},
//                                       "floats": {n: f}, "textures": {n: path}}
//   Engine.Shader                      {"name": name}  (defaults to the file stem)
//   Engine.ShaderVariantCollection     {"shaderCount": n, "variantCount": n}
//   Engine.AudioClip                   {"length": s, "frequency": hz, "channels": n}
//   Engine.AnimationClip               {"length": s, "frameRate": f, "loop": b,
//                                       "events": [{"time", "functionName", "stringParameter",
//                                                   "floatParameter", "intParameter"}]}
//   Engine.AnimatorController          {"clips": [clip object with "name" | path],
//                                       "states": [{"name", "clip", "speed"}], "defaultState"}
//   Engine.VideoClip                   {"length": s, "width": n, "height": n, "frameRate": f}
//   Engine.SceneAsset                  JSON (the scene's root objects), kept as text
//   Engine.AssetBundleManifest         see AssetBundleManifest.h
#include <functional>

#include "engine/assets/AssetBundle.h"

namespace Engine::AssetLoaders {

void RegisterDefaults(const std::function<void(const AssetType&, AssetBundle::Loader)>& add);

}  // namespace Engine::AssetLoaders
