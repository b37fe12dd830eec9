#pragma once
// Runs the layout of a rect transform's subtree at once: every layout element measures its
// content from the leaves up (widths first, then heights), then the groups and size fitters
// place and size their rects from the root down.
namespace Engine {

class RectTransform;

class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform& root);
};

}  // namespace Engine
