#pragma once
// The single instance of a console page: each page derives from PageSlot of itself, makes the
// instance in its own Ins and gets Peek, Drop and CleanAndDrop from here.
#include <memory>

namespace Kiv {

template <class T>
class PageSlot {
public:
    // The page if it exists.
    static std::shared_ptr<T> Peek() { return _page; }
    static void Drop() { _page.reset(); }
    // The page's Clean, then the page dropped (the console's end).
    static void CleanAndDrop() {
        if (_page) _page->Clean();
        _page.reset();
    }

protected:
    static std::shared_ptr<T>& Slot() { return _page; }

private:
    static inline std::shared_ptr<T> _page;
};

}  // namespace Kiv
