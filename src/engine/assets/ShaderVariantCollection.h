#pragma once
// A set of shader variants that can be prepared ahead of first use.
#include <string>

#include "engine/assets/AssetType.h"
#include "engine/core/Object.h"

namespace Engine {

class ShaderVariantCollection : public Object {
public:
    static const AssetType& StaticType() { return AssetTypes::ShaderVariantCollection(); }
    std::string TypeName() const override { return StaticType().FullName(); }

    int shaderCount = 0;
    int variantCount = 0;
    bool isWarmedUp() const { return _warmedUp; }
    void WarmUp() { _warmedUp = true; }

private:
    bool _warmedUp = false;
};

}  // namespace Engine
