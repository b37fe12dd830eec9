/*
 * Loads a picture as a coroutine: it requests the file, waits, decodes the PNG and hands the image
 * a new sprite. A failed request and failed decoding end in the same callback.
 */
#include "frame/StreamingPicture.h"

#include "engine/app/Application.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/web/WebRequest.h"
#include "util/Util.h"

namespace Kiv {

Engine::Routine LoadStreamingPicture(std::string file, Engine::WeakRef<Engine::Image> into,
                                     std::function<void(const std::string& error)> fail) {
    auto request = Engine::WebRequest::Get(Util::GetStreamAssetWWWPath(
        Engine::Application::streamingAssetsPath() + "/tesk_res/" + file));
    request->Send();
    co_await request;
    std::string error = request->error();
    std::shared_ptr<Engine::Texture2D> texture;
    if (error.empty()) texture = Engine::Texture2D::FromPng(request->data(), &error);
    // Decoding has to come before this, as it reads the request's data.
    request->Dispose();
    if (!texture) {
        if (fail) fail(error);
        co_return;
    }
    auto sprite = std::make_shared<Engine::Sprite>();
    sprite->texture = texture;
    sprite->rect = {0, 0, float(texture->width()), float(texture->height())};
    sprite->pivotX = sprite->pivotY = 0.5f;
    // The image may be gone after the wait; the sprite is then dropped and fail is not called.
    if (auto image = into.lock()) image->sprite = std::move(sprite);
}

}  // namespace Kiv
