/*
 * Keeps two lists matched by index: the point pairs in posList and the line instances in _list.
 * ModifyLineByIndexAndPos just stores a pair; nothing moves on screen until RefreshList creates
 * the missing copies, places them and hides the surplus. Instances are hidden and reused instead
 * of destroyed, so _list does not shrink here. ShowLine switches one existing instance, and the
 * next RefreshList decides its visibility again.
 */
#include "ui/UILineUtil.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
// Registers the type during static initialization; the once_flag in RegisterType makes further
// calls do nothing.
const bool g_registered = (UILineUtil::RegisterType(), true);
}

void UILineUtil::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UILineUtil, Engine::Behaviour>("Kiv.UILineUtil")
            .Field("_count", &UILineUtil::_count)
            .Field("_imageRot", &UILineUtil::_imageRot)
            .Field("_image", &UILineUtil::_image);
    });
}

void UILineUtil::ModifyLineByIndexAndPos(int index, const Engine::Vector3& start,
                                         const Engine::Vector3& end) {
    (void)g_registered;
    if (index < 0 || static_cast<size_t>(index) > posList.size()) {
        Debugger::LogWarning("out of pos list");
        return;
    }
    // Growth is one entry at a time, so posList has no gaps: with 2 entries, index 2 appends and
    // index 3 was refused above.
    if (static_cast<size_t>(index) == posList.size()) posList.emplace_back();
    posList[index]._start = Engine::Vector2(start.x, start.y);
    posList[index]._end = Engine::Vector2(end.x, end.y);
}

Engine::GameObject* UILineUtil::GetLine(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _list.size()) return nullptr;
    return _list[index].get();
}

void UILineUtil::RefreshList() {
    // A negative _count becomes 0 before the cast; cast directly, it would turn into a huge size
    // and show every entry.
    const size_t n = std::min(static_cast<size_t>(std::max(_count, 0)), posList.size());
    auto* image = _image.get();
    for (size_t i = 0; i < n; ++i) {
        if (i >= _list.size()) {
            // Without a line image there is nothing to copy: no more lines.
            if (!image || !image->gameObject()) break;
            auto copy = Engine::Instantiate(*image->gameObject(), transform(), false);
            copy->set_name(std::to_string(i));
            _list.emplace_back(copy);
        }
        Engine::GameObject* line = _list[i].get();
        // A slot whose instance is gone stays in place, so the later indices still match posList.
        if (!line) continue;
        const LinePosData& pos = posList[i];
        const Engine::Vector2 along(pos._end - pos._start);
        line->transform()->set_localPosition({pos._start.x, pos._start.y, 0});
        if (auto* rect = Engine::RectTransform::Of(line))
            rect->set_sizeDelta({rect->sizeDelta().x, along.magnitude()});
        // Angle gives an unsigned angle, so the sign comes from along.y. With _imageRot 90, an end
        // straight above the start gives 90 - 90 = 0, the image's own upright direction; an end
        // straight below gives -90 - 90 = -180.
        float a = Engine::Vector2::Angle(Engine::Vector2::right(), along);
        if (!(along.y > 0)) a = -a;
        line->transform()->set_localEulerAngles({0, 0, a - _imageRot});
        line->SetActive(true);
    }
    // Instances past n belong to entries no longer counted and are hidden for later reuse.
    for (size_t i = n; i < _list.size(); ++i)
        if (auto* line = _list[i].get()) line->SetActive(false);
}

void UILineUtil::ShowLine(int index, bool isShow) {
    if (auto* line = GetLine(index)) line->SetActive(isShow);
}

}  // namespace Kiv
