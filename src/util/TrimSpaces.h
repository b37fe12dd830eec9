#pragma once
// Text without ASCII blanks (space, tab, line breaks, form and vertical feeds) at either end.
#include <string_view>

namespace Kiv {

std::string_view TrimSpaces(std::string_view text);

}  // namespace Kiv
