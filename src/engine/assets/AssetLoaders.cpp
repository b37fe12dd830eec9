/*
 * Turns the payload of a bundle entry into an asset object, with one loader function per asset
 * type. RegisterDefaults hands the loaders to a callback, each paired with its type descriptor.
 * Most of them run the payload through ParseObject and then pull fields with Get, so a malformed
 * payload gives null and an error text, while a missing or mistyped field usually just takes a
 * default. The sprite, material and controller loaders also follow paths to other assets through
 * the context's Resolve.
 */
#include "engine/assets/AssetLoaders.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/assets/AnimatorController.h"
#include "engine/assets/AssetBundleManifest.h"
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

namespace Engine::AssetLoaders {

namespace {

using json = nlohmann::json;

// JSON payloads: an object, or an error. An empty payload reads as {}.
bool ParseObject(const std::string& payload, json& out, std::string* error) {
    if (payload.empty()) {
        out = json::object();
        return true;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, so one test
    // covers both broken text and valid JSON of another kind, such as [1, 2].
    out = json::parse(payload, nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        if (error) *error = "payload is not a JSON object";
        return false;
    }
    return true;
}

// Reads one field leniently: a missing key and a value of the wrong kind both give the fallback,
// and no error is reported. "loop": 1 is a number, not a boolean, so it yields the fallback.
// Between numbers the library converts, so 2.7 read as int gives 2.
template <class T>
T Get(const json& j, const char* key, T fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if constexpr (std::is_same_v<T, std::string>) {
        return it->is_string() ? it->template get<std::string>() : fallback;
    } else if constexpr (std::is_same_v<T, bool>) {
        return it->is_boolean() ? it->template get<bool>() : fallback;
    } else {
        return it->is_number() ? it->template get<T>() : fallback;
    }
}

// Shared by LoadClip, which passes the asset's name as fallback, and LoadController, which passes
// an empty one for embedded clips. Bad fields take defaults and events that are not objects are
// skipped, so the result is never null.
std::shared_ptr<AnimationClip> ClipFrom(const json& j, const std::string& fallbackName) {
    auto clip = std::make_shared<AnimationClip>();
    clip->set_name(Get<std::string>(j, "name", fallbackName));
    clip->length = Get<float>(j, "length", 0.f);
    clip->frameRate = Get<float>(j, "frameRate", 30.f);
    clip->loop = Get<bool>(j, "loop", false);
    auto events = j.find("events");
    if (events != j.end() && events->is_array()) {
        std::vector<AnimationEvent> list;
        for (const auto& e : *events) {
            if (!e.is_object()) continue;
            AnimationEvent ev;
            ev.time = Get<float>(e, "time", 0.f);
            ev.functionName = Get<std::string>(e, "functionName", "");
            ev.stringParameter = Get<std::string>(e, "stringParameter", "");
            ev.floatParameter = Get<float>(e, "floatParameter", 0.f);
            ev.intParameter = Get<int>(e, "intParameter", 0);
            list.push_back(std::move(ev));
        }
        clip->SetEvents(std::move(list));
    }
    return clip;
}

// The payload goes to the constructor as it is, with no check here, so the error string is never
// written.
std::shared_ptr<Object> LoadText(const AssetLoadContext&, std::string payload, std::string*) {
    return std::make_shared<TextAsset>(std::move(payload));
}

std::shared_ptr<Object> LoadFont(const AssetLoadContext&, std::string payload, std::string*) {
    return std::make_shared<Font>(std::move(payload));
}

std::shared_ptr<Object> LoadTexture(const AssetLoadContext&, std::string payload,
                                    std::string* error) {
    return Texture2D::FromPng(payload, error);
}

// The rectangle is settled in two steps: first the whole texture, then an explicit "rect" on top.
// A 256 by 128 texture gives {0, 0, 256, 128} unless the payload says otherwise. An unresolved
// texture is not an error; the sprite is still returned, with a null texture.
std::shared_ptr<Object> LoadSprite(const AssetLoadContext& ctx, std::string payload,
                                   std::string* error) {
    json j;
    if (!ParseObject(payload, j, error)) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    // Without a "texture" field the sprite asks for a Texture2D under its own path, so the two can
    // share one path.
    std::string texturePath = Get<std::string>(j, "texture", ctx.path);
    // The cast does no run-time check; it relies on Resolve returning an object of the requested
    // type or null.
    sprite->texture =
        std::static_pointer_cast<Texture2D>(ctx.Resolve(texturePath, Texture2D::StaticType()));
    if (sprite->texture)
        sprite->rect = {0, 0, float(sprite->texture->width()), float(sprite->texture->height())};
    auto rect = j.find("rect");
    // A list of the wrong length, or one holding a non-number, is ignored as a whole rather than
    // applied in part.
    if (rect != j.end() && rect->is_array() && rect->size() == 4 && (*rect)[0].is_number() &&
        (*rect)[1].is_number() && (*rect)[2].is_number() && (*rect)[3].is_number())
        sprite->rect = {(*rect)[0].get<float>(), (*rect)[1].get<float>(), (*rect)[2].get<float>(),
                        (*rect)[3].get<float>()};
    auto pivot = j.find("pivot");
    if (pivot != j.end() && pivot->is_array() && pivot->size() == 2 && (*pivot)[0].is_number() &&
        (*pivot)[1].is_number()) {
        sprite->pivotX = (*pivot)[0].get<float>();
        sprite->pivotY = (*pivot)[1].get<float>();
    }
    auto border = j.find("border");
    if (border != j.end() && border->is_array() && border->size() == 4 &&
        std::all_of(border->begin(), border->end(), [](const json& v) { return v.is_number(); }))
        sprite->border = {(*border)[0].get<float>(), (*border)[1].get<float>(),
                          (*border)[2].get<float>(), (*border)[3].get<float>()};
    sprite->pixelsPerUnit = Get<float>(j, "pixelsPerUnit", 100.f);
    return sprite;
}

std::shared_ptr<Object> LoadMaterial(const AssetLoadContext& ctx, std::string payload,
                                     std::string* error) {
    json j;
    if (!ParseObject(payload, j, error)) return nullptr;
    auto material = std::make_shared<Material>();
    material->shaderName = Get<std::string>(j, "shader", "");
    if (!material->shaderName.empty()) material->shader = Shader::Find(material->shaderName);
    auto colors = j.find("colors");
    if (colors != j.end() && colors->is_object()) {
        for (auto it = colors->begin(); it != colors->end(); ++it) {
            if (!it->is_array() || it->size() != 4) continue;
            // Components gather in a local first: [1, 0, "x", 1] clears ok at the third one and
            // the color is dropped, so no half-filled entry reaches the map.
            Material::Color c{};
            bool ok = true;
            for (size_t k = 0; k < 4; ++k) {
                if (!(*it)[k].is_number())
                    ok = false;
                else
                    c[k] = (*it)[k].get<float>();
            }
            if (ok) material->colors[it.key()] = c;
        }
    }
    auto floats = j.find("floats");
    if (floats != j.end() && floats->is_object())
        for (auto it = floats->begin(); it != floats->end(); ++it)
            if (it->is_number()) material->floats[it.key()] = it->get<float>();
    // Unlike the other two tables, this one can hold empty values: if Resolve returns null, the
    // property name stays in the map with a null texture, so readers have to test the pointer.
    auto textures = j.find("textures");
    if (textures != j.end() && textures->is_object())
        for (auto it = textures->begin(); it != textures->end(); ++it)
            if (it->is_string())
                material->textures[it.key()] = std::static_pointer_cast<Texture2D>(
                    ctx.Resolve(it->get<std::string>(), Texture2D::StaticType()));
    return material;
}

// Only a name is read, and the asset's own name stands in for a missing one, so even an empty
// payload makes a usable entry.
std::shared_ptr<Object> LoadShader(const AssetLoadContext& ctx, std::string payload,
                                   std::string* error) {
    json j;
    if (!ParseObject(payload, j, error)) return nullptr;
    return std::make_shared<Shader>(Get<std::string>(j, "name", ctx.name));
}

std::shared_ptr<Object> LoadVariants(const AssetLoadContext&, std::string payload,
                                     std::string* error) {
    json j;
    if (!ParseObject(payload, j, error)) return nullptr;
    auto c = std::make_shared<ShaderVariantCollection>();
    c->shaderCount = Get<int>(j, "shaderCount", 0);
    c->variantCount = Get<int>(j, "variantCount", 0);
    return c;
}

// Reads only the description of the sound; the clip's data member is left empty here.
std::shared_ptr<Object> LoadAudio(const AssetLoadContext&, std::string payload,
                                  std::string* error) {
    json j;
    if (!ParseObject(payload, j, error)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->length = Get<float>(j, "length", 0.f);
    clip->frequency = Get<int>(j, "frequency", 44100);
    clip->channels = Get<int>(j, "channels", 2);
    return clip;
}

std::shared_ptr<Object> LoadClip(const AssetLoadContext& ctx, std::string payload,
                                 std::string* error) {
    json j;
    if (!ParseObject(payload, j, error)) return nullptr;
    return ClipFrom(j, ctx.name);
}

// The order matters: the default state can only be chosen once the states are in place. Links
// between the parts are plain names stored unchecked, so a state that names an absent clip still
// loads. Once the payload has parsed, only an unknown condition mode fails the asset.
std::shared_ptr<Object> LoadController(const AssetLoadContext& ctx, std::string payload,
                                       std::string* error) {
    json j;
    if (!ParseObject(payload, j, error)) return nullptr;
    auto controller = std::make_shared<AnimatorController>();
    auto clips = j.find("clips");
    if (clips != j.end() && clips->is_array()) {
        for (const auto& c : *clips) {
            // Both forms may be mixed in one list: an object is decoded on the spot, a string is
            // looked up as the path of a separate clip.
            if (c.is_object()) {
                controller->animationClips.push_back(ClipFrom(c, ""));
            } else if (c.is_string()) {
                auto clip = std::static_pointer_cast<AnimationClip>(
                    ctx.Resolve(c.get<std::string>(), AnimationClip::StaticType()));
                // An unresolved path is left out, which keeps nulls out of the list but means
                // positions may differ from those in the payload.
                if (clip) controller->animationClips.push_back(std::move(clip));
            }
        }
    }
    auto states = j.find("states");
    if (states != j.end() && states->is_array()) {
        for (const auto& s : *states) {
            if (!s.is_object()) continue;
            controller->states.push_back({Get<std::string>(s, "name", ""),
                                          Get<std::string>(s, "clip", ""),
                                          Get<float>(s, "speed", 1.f)});
        }
    }
    // With states "Idle" and "Run" and no "defaultState", the first one, "Idle", is chosen; with
    // no states the name is empty. A name given in the payload is not checked against the list.
    controller->defaultState = Get<std::string>(
        j, "defaultState", controller->states.empty() ? "" : controller->states.front().name);
    auto transitions = j.find("transitions");
    if (transitions != j.end() && transitions->is_array()) {
        using Mode = AnimatorController::Condition::Mode;
        // Spellings must match exactly, case included, so "greater" is unknown. A new mode needs a
        // row here before payloads can use it.
        static const std::pair<const char*, Mode> kModes[] = {
            {"If", Mode::If},     {"IfNot", Mode::IfNot},   {"Greater", Mode::Greater},
            {"Less", Mode::Less}, {"Equals", Mode::Equals}, {"NotEqual", Mode::NotEqual}};
        for (const auto& t : *transitions) {
            if (!t.is_object()) continue;
            AnimatorController::Transition tr;
            tr.from = Get<std::string>(t, "from", "");
            tr.to = Get<std::string>(t, "to", "");
            tr.duration = Get<float>(t, "duration", 0.f);
            tr.hasExitTime = Get<bool>(t, "hasExitTime", false);
            tr.exitTime = Get<float>(t, "exitTime", 1.f);
            tr.canTransitionToSelf = Get<bool>(t, "canTransitionToSelf", false);
            auto conds = t.find("conditions");
            if (conds != t.end() && conds->is_array()) {
                for (const auto& c : *conds) {
                    if (!c.is_object()) continue;
                    AnimatorController::Condition cond;
                    const std::string mode = Get<std::string>(c, "mode", "If");
                    bool known = false;
                    for (const auto& [name, m] : kModes) {
                        if (mode == name) cond.mode = m, known = true;
                    }
                    // A missing mode counts as "If", but an unrecognized one rejects the whole
                    // controller, since falling back would silently change when the transition
                    // fires.
                    if (!known) {
                        if (error) *error = "unknown transition condition mode " + mode;
                        return nullptr;
                    }
                    cond.parameter = Get<std::string>(c, "parameter", "");
                    cond.threshold = Get<float>(c, "threshold", 0.f);
                    tr.conditions.push_back(std::move(cond));
                }
            }
            controller->transitions.push_back(std::move(tr));
        }
    }
    return controller;
}

std::shared_ptr<Object> LoadVideo(const AssetLoadContext&, std::string payload,
                                  std::string* error) {
    json j;
    if (!ParseObject(payload, j, error)) return nullptr;
    auto clip = std::make_shared<VideoClip>();
    clip->length = Get<double>(j, "length", 0.0);
    clip->width = Get<int>(j, "width", 0);
    clip->height = Get<int>(j, "height", 0);
    clip->frameRate = Get<double>(j, "frameRate", 30.0);
    return clip;
}

// Checks the syntax without building a tree, then keeps the text. As ParseObject is not used, two
// cases differ from the other JSON loaders: an empty payload is an error, and a top-level array is
// accepted.
std::shared_ptr<Object> LoadScene(const AssetLoadContext& ctx, std::string payload,
                                  std::string* error) {
    if (!json::accept(payload)) {
        if (error) *error = "scene is not JSON";
        return nullptr;
    }
    return std::make_shared<SceneAsset>(ctx.name, ctx.path, std::move(payload));
}

std::shared_ptr<Object> LoadManifest(const AssetLoadContext&, std::string payload,
                                     std::string* error) {
    return AssetBundleManifest::FromJson(payload, error);
}

}  // namespace

// Asking for a descriptor registers it on first use, so no type setup has to run before this. A
// new asset type decoded here needs a descriptor, a loader and a line below. Texture and
// RuntimeAnimatorController have no line, being the bases of Texture2D and AnimatorController.
void RegisterDefaults(const std::function<void(const AssetType&, AssetBundle::Loader)>& add) {
    add(AssetTypes::TextAsset(), LoadText);
    add(AssetTypes::Font(), LoadFont);
    add(AssetTypes::Texture2D(), LoadTexture);
    add(AssetTypes::Sprite(), LoadSprite);
    add(AssetTypes::Material(), LoadMaterial);
    add(AssetTypes::Shader(), LoadShader);
    add(AssetTypes::ShaderVariantCollection(), LoadVariants);
    add(AssetTypes::AudioClip(), LoadAudio);
    add(AssetTypes::AnimationClip(), LoadClip);
    add(AssetTypes::AnimatorController(), LoadController);
    add(AssetTypes::VideoClip(), LoadVideo);
    add(AssetTypes::SceneAsset(), LoadScene);
    add(AssetTypes::AssetBundleManifest(), LoadManifest);
}

}  // namespace Engine::AssetLoaders
