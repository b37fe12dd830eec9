#pragma once
// A scene stored in a bundle: its name (the file stem) and its root objects as template JSON.
#include <string>

#include "engine/assets/AssetType.h"
#include "engine/core/Object.h"

namespace Engine {

class SceneAsset : public Object {
public:
    SceneAsset(std::string name, std::string path, std::string json)
        : Object(std::move(name)), _path(std::move(path)), _json(std::move(json)) {}
    static const AssetType& StaticType() { return AssetTypes::SceneAsset(); }
    std::string TypeName() const override { return StaticType().FullName(); }

    const std::string& path() const { return _path; }
    const std::string& json() const { return _json; }

private:
    std::string _path;
    std::string _json;
};

}  // namespace Engine
