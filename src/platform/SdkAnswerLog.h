#pragma once
// What the bridges log of an answer from the host: its "event" and "code" and its length, never
// the whole text, which may carry account tokens, open ids or purchase receipts.
#include <string>

namespace Kiv {

class SdkAnswerLog {
public:
    // For example `event=1 code=0 (57 bytes)`; `(12 bytes)` for a text that is not a JSON object.
    static std::string Summary(const std::string& text);
};

}  // namespace Kiv
