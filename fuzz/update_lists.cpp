// Bundle lists and split records come from the network and from files a crash may have cut:
// parsing, name checks and writing back must never crash, and a list that parses writes back to
// a text that parses to the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "resources/ABList.h"
#include "update/UpdateFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto list = Kiv::ABList::FromJson(text)) {
        (void)Kiv::UpdateFiles::ListNamesAreSafe(*list);
        auto again = Kiv::ABList::FromJson(list->ToJson());
        if (!again || again->files != list->files) std::abort();
    }
    return 0;
}
