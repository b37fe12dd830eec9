/*
 * Passes messages to one replaceable sink, held in a function-local static so it exists on first
 * use.
 */
#include "platform/SdkDebugMsg.h"

namespace Kiv {

namespace {
SdkDebugMsg::Sink& TheSink() {
    static SdkDebugMsg::Sink sink;
    return sink;
}
}  // namespace

void SdkDebugMsg::SetSink(Sink sink) {
    TheSink() = std::move(sink);
}

void SdkDebugMsg::Show(const std::string& msg) {
    if (auto sink = TheSink()) sink(msg);
}

}  // namespace Kiv
