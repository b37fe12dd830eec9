#pragma once
// Choosing a picture from the device album. No album is reachable on this build: every request
// is answered at once with a failure. The host's answers (OnComplete, OnFailure) are handled for
// hosts that have one.
#include <string>

#include "engine/core/Behaviour.h"
#include "util/Util.h"

namespace Kiv {

class ImagePickerManager : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.ImagePickerManager"; }
    static void RegisterType();

    static ImagePickerManager* Instance();

    // The reason passed with the failure.
    static constexpr const char* kNoAlbum = "no album is available on this device";

    // Calls callback before returning with (false, the reason).
    void StartImagePicker(const std::string& outputFileName, Util::VoidDelegateXArgs callback,
                          int type = 1);

    // Host answer targets: callback (true, path) or (false, value).
    void OnComplete(const std::string& path);
    void OnFailure(const std::string& value);

    Util::VoidDelegateXArgs onImagePicker;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Kiv
