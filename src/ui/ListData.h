#pragma once
// One change to a shown notice. A record carries one kind of change (text, image sprite, sprite
// state or texture); the fields it does not use stay empty (null).
#include <optional>
#include <string>

#include "ui/UISpriteState.h"

namespace Kiv {

struct ListData {
    std::optional<std::string> textRootPath;
    std::optional<std::string> text;
    std::optional<std::string> imageRootPath;
    std::optional<std::string> path;
    UISpriteState spState = UISpriteState::Normal;
    std::optional<std::string> uiSpriteRoot;
    std::optional<std::string> uiTexturePath;
    std::optional<std::string> uiTextureRoot;
    std::optional<std::string> uiTextureKey;
};

}  // namespace Kiv
