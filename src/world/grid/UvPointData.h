/*
 * Keeps a list of corners, sized by the constructor, beside a page number. Access by index goes
 * through At, which throws outside the list; the page number is only stored and does not move the
 * corners.
 */
#pragma once
// The four atlas corners of one page (in the corner order of PostTipsBase::GetUvPoints) and the
// page they belong to.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"

namespace Kiv {

class UvPointData {
public:
    UvPointData() = default;
    // A length of zero or less gives an empty list, on which every access by index throws.
    explicit UvPointData(int32_t length) : uvPoint(length > 0 ? size_t(length) : 0) {}

    void SetUvPoint(int32_t index, float x, float y) { At(index) = Engine::Vector2(x, y); }
    void SetUvPoint(int32_t index, const Engine::Vector2& point) { At(index) = point; }
    Engine::Vector2 GetUvPoint(int32_t index) const {
        // Shares the bounds check of At; the corner is returned by value, so the const object
        // stays unchanged.
        return const_cast<UvPointData*>(this)->At(index);
    }
    const std::vector<Engine::Vector2>& GetUvPoints() const { return uvPoint; }
    void SetPageIndex(int32_t index) { _pageIndex = index; }
    int32_t GetPageIndex() const { return _pageIndex; }

    std::vector<Engine::Vector2> uvPoint;

private:
    Engine::Vector2& At(int32_t index) {
        if (index < 0 || size_t(index) >= uvPoint.size())
            throw std::out_of_range("UvPointData: corner " + std::to_string(index) +
                                    " outside 0.." + std::to_string(int(uvPoint.size()) - 1));
        return uvPoint[size_t(index)];
    }

    int32_t _pageIndex = 0;
};

}  // namespace Kiv
