// The Lua face of the engine's assets: the asset classes scripts receive from the resource
// manager and from bundles, and the bundle handle itself.
#include <lua.hpp>

#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/SceneAsset.h"
#include "engine/assets/Shader.h"
#include "engine/assets/ShaderVariantCollection.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/assets/VideoClip.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaClassInfo.h"
#include "engine/math/Color.h"
#include "engine/assets/LuaAssetTypeArg.h"

namespace Engine {

const AssetType& LuaAssetTypeArg(lua_State* L, int idx) {
    std::string name;
    if (lua_isnoneornil(L, idx)) return AssetType::ObjectType();
    if (lua_type(L, idx) == LUA_TSTRING) {
        name = lua_tostring(L, idx);
    } else if (lua_istable(L, idx) && lua_getmetatable(L, idx)) {
        lua_getfield(L, -1, "__cls");
        auto* cls = static_cast<const LuaClassInfo*>(lua_touserdata(L, -1));
        lua_pop(L, 2);
        if (cls) name = cls->fullName;
    }
    if (const auto* t = AssetType::Find(name)) return *t;
    if (const auto* t = AssetType::Find("Engine." + name)) return *t;
    throw std::invalid_argument("not an asset type: " + (name.empty() ? "?" : name));
}

}  // namespace Engine

namespace {

const Engine::AssetType& TypeArg(lua_State* L, int idx) {
    return Engine::LuaAssetTypeArg(L, idx);
}

}  // namespace

KIV_LUA_BINDINGS(engine_assets) {
    using namespace Engine;
    LuaClass<TextAsset>(lua, "Engine.TextAsset")
        .Property("bytes", [](const TextAsset& t) { return t.bytes(); })
        .Property("text", [](const TextAsset& t) { return t.text(); });
    LuaClass<Texture2D>(lua, "Engine.Texture2D")
        .Property("width", &Texture2D::width)
        .Property("height", &Texture2D::height);
    LuaClass<Sprite>(lua, "Engine.Sprite")
        .Property("texture", [](const Sprite& s) { return s.texture; })
        .Property("pixelsPerUnit", &Sprite::pixelsPerUnit);
    LuaClass<Shader>(lua, "Engine.Shader").StaticMethod("Find", [](const std::string& name) {
        return Shader::Find(name);
    });
    LuaClass<ShaderVariantCollection>(lua, "Engine.ShaderVariantCollection")
        .Property("isWarmedUp", &ShaderVariantCollection::isWarmedUp)
        .Method("WarmUp", &ShaderVariantCollection::WarmUp);
    LuaClass<Material>(lua, "Engine.Material")
        .Property("shader", &Material::shader)
        .Property("shaderName", &Material::shaderName)
        .Method("HasProperty", &Material::HasProperty)
        .Method("GetColor",
                [](const Material& m, const std::string& name) {
                    const auto c = m.GetColor(name);
                    return Color(c[0], c[1], c[2], c[3]);
                })
        .Method("SetColor",
                [](Material& m, const std::string& name, const Color& c) {
                    m.SetColor(name, {c.r, c.g, c.b, c.a});
                })
        .Method("GetFloat", &Material::GetFloat)
        .Method("SetFloat", &Material::SetFloat)
        .Method("EnableKeyword", &Material::EnableKeyword)
        .Method("DisableKeyword", &Material::DisableKeyword)
        .Method("IsKeywordEnabled", &Material::IsKeywordEnabled);
    LuaClass<AudioClip>(lua, "Engine.AudioClip").Property("length", &AudioClip::length);
    LuaClass<AnimationClip>(lua, "Engine.AnimationClip")
        .Property("length", &AnimationClip::length)
        .Property("frameRate", &AnimationClip::frameRate);
    LuaClass<RuntimeAnimatorController>(lua, "Engine.RuntimeAnimatorController")
        .Property("animationClips", &RuntimeAnimatorController::animationClips);
    LuaClass<AnimatorController>(lua, "Engine.AnimatorController")
        .Base<RuntimeAnimatorController>();
    LuaClass<VideoClip>(lua, "Engine.VideoClip").Property("length", &VideoClip::length);
    LuaClass<Font>(lua, "Engine.Font");
    LuaClass<SceneAsset>(lua, "Engine.SceneAsset").Property("path", &SceneAsset::path);
    LuaClass<AssetBundle>(lua, "Engine.AssetBundle")
        .RawMethod("LoadAsset",
                   [](lua_State* L) {
                       auto self = LuaStack<AssetBundle*>::Get(L, 1);
                       std::string name = LuaStack<std::string>::Get(L, 2);
                       auto asset = self.ptr ? self.ptr->LoadAsset(name, TypeArg(L, 3)) : nullptr;
                       LuaStack<std::shared_ptr<Object>>::Push(L, asset);
                       return 1;
                   })
        .Method("Contains", &AssetBundle::Contains)
        .Method("GetAllAssetNames", &AssetBundle::GetAllAssetNames)
        .Method("Unload", &AssetBundle::Unload);
}
