#pragma once
// The single instance of a console page: each page derives from PageSlot of itself and gets Ins,
// Peek, Drop and CleanAndDrop from here.
#include <memory>

namespace Kiv {

template <class T>
class PageSlot {
public:
    // The page, made on first use and then given its Init (where it registers its buttons).
    static std::shared_ptr<T> Ins() {
        if (!_page) {
            _page = std::make_shared<T>();
            _page->Init();
        }
        return _page;
    }
    // The page if it exists.
    static std::shared_ptr<T> Peek() { return _page; }
    static void Drop() { _page.reset(); }
    // The page's Clean, then the page dropped (the console's end).
    static void CleanAndDrop() {
        if (_page) _page->Clean();
        _page.reset();
    }

private:
    static inline std::shared_ptr<T> _page;
};

}  // namespace Kiv
