#pragma once
// A font file (TrueType/OpenType bytes) as the UI's text layout reads it.
#include <string>

#include "engine/assets/AssetType.h"
#include "engine/core/Object.h"

namespace Engine {

class Font : public Object {
public:
    explicit Font(std::string data = {}) : _data(std::move(data)) {}
    static const AssetType& StaticType() { return AssetTypes::Font(); }
    std::string TypeName() const override { return StaticType().FullName(); }

    const std::string& data() const { return _data; }

private:
    std::string _data;
};

}  // namespace Engine
