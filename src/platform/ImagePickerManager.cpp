/*
 * Keeps the callback of the current picture request and answers it with a success flag and a text.
 * StartImagePicker stores the callback and answers with a failure, while the host's OnComplete and
 * OnFailure messages reach whichever callback was stored last. Awake publishes the component
 * through a weak reference, which Instance reads.
 */
#include "platform/ImagePickerManager.h"

#include <mutex>

#include "engine/core/TypeRegistry.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {

Engine::WeakRef<ImagePickerManager> g_instance;

// An empty callback simply gets no answer.
void Answer(const Util::VoidDelegateXArgs& callback, bool ok, const std::string& text) {
    // A copy: the callback may start the next request.
    if (auto cb = callback) cb({Engine::Value(ok), Engine::Value(text)});
}

}  // namespace

void ImagePickerManager::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<ImagePickerManager, Engine::Behaviour>("Kiv.ImagePickerManager")
            .Message("OnComplete", &ImagePickerManager::OnComplete)
            .Message("OnFailure", &ImagePickerManager::OnFailure);
    });
}

ImagePickerManager* ImagePickerManager::Instance() {
    return g_instance.get();
}

void ImagePickerManager::Awake() {
    RegisterType();
    g_instance = Engine::WeakRef<ImagePickerManager>(this);
}

void ImagePickerManager::OnDestroy() {
    // A later picker that has already taken over stays registered.
    if (g_instance.get() == this) g_instance.reset();
}

void ImagePickerManager::StartImagePicker(const std::string&, Util::VoidDelegateXArgs callback,
                                          int) {
    onImagePicker = std::move(callback);
    Answer(onImagePicker, false, kNoAlbum);
}

void ImagePickerManager::OnComplete(const std::string& path) {
    Debugger::Log("===========OnComplete " + path);
    std::string p = path;
    if (p.find("file:///") != std::string::npos) {
        std::string out;  // one pass, as a text replace
        for (size_t from = 0;;) {
            const size_t at = p.find("file://", from);
            out.append(p, from, at == std::string::npos ? std::string::npos : at - from);
            if (at == std::string::npos) break;
            from = at + 7;
        }
        p = std::move(out);
        Debugger::Log("path.Replace file:// " + p);
    }
    Answer(onImagePicker, true, p);
}

void ImagePickerManager::OnFailure(const std::string& value) {
    Answer(onImagePicker, false, value);
    Debugger::Log("===========OnFailure " + value);
}

}  // namespace Kiv
