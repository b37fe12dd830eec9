#pragma once
// Raw bytes from a bundle (Lua chunks, JSON tables, audio banks); `text` is the same bytes.
#include <string>

#include "engine/assets/AssetType.h"
#include "engine/core/Object.h"

namespace Engine {

class TextAsset : public Object {
public:
    explicit TextAsset(std::string bytes = {}) : _bytes(std::move(bytes)) {}
    static const AssetType& StaticType() { return AssetTypes::TextAsset(); }
    std::string TypeName() const override { return StaticType().FullName(); }

    const std::string& bytes() const { return _bytes; }
    const std::string& text() const { return _bytes; }

private:
    std::string _bytes;
};

}  // namespace Engine
