/*
 * Shows and hides one text on a game object, driven by named messages or direct calls.
 * Registration maps the message names to the methods; InitUi then looks the text up once and keeps
 * a weak reference, which show and hide lock on each call. Both do nothing until InitUi has found
 * the text, or once that text is gone.
 */
#include "net/NetWorkDelay.h"

#include <mutex>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
// The comma expression runs the registration during static initialisation and then yields true.
const bool g_registered = (NetWorkDelay::RegisterType(), true);
}

void NetWorkDelay::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<NetWorkDelay, Engine::Behaviour>("Kiv.NetWorkDelay")
            .Message("InitUi", &NetWorkDelay::InitUi)
            .Message("ShowDelayTip", &NetWorkDelay::ShowDelayTip)
            .Message("HideDelayTip", &NetWorkDelay::HideDelayTip);
    });
}

Engine::Text* NetWorkDelay::tips() const {
    return _tips.get();
}

void NetWorkDelay::InitUi() {
    (void)g_registered;
    if (_initialised) return;
    // Set before the lookup, so a search that finds nothing is not repeated either.
    _initialised = true;
    auto* child = transform() ? transform()->Find(kTipsName) : nullptr;
    if (child) _tips = Engine::WeakRef<Engine::Text>(child->GetComponent<Engine::Text>());
    // A template without the tip would otherwise fail at every show; say so once.
    if (!_tips)
        Debugger::LogError("NetWorkDelay: no text \"{0}\" under {1}", kTipsName,
                           gameObject()->name());
}

void NetWorkDelay::ShowDelayTip(const std::string& content) {
    auto tips = _tips.lock();
    if (!tips) return;
    tips->gameObject()->SetActive(true);
    tips->set_text(content);
}

void NetWorkDelay::HideDelayTip() {
    auto tips = _tips.lock();
    if (!tips) return;
    tips->gameObject()->SetActive(false);
    tips->set_text("");
}

}  // namespace Kiv
