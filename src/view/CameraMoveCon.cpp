#include "view/CameraMoveCon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<CameraMoveCon, Engine::Behaviour>("Kiv.CameraMoveCon")
        .Field("nextDution", &CameraMoveCon::nextDution)
        .Field("onlyOneCamera", &CameraMoveCon::onlyOneCamera);
    return true;
}();
}  // namespace

void CameraMoveCon::Awake() {
    auto move = gameObject()->AddComponent<CameraMove>();
    _cameraMove = move;
    Engine::WeakRef<CameraMoveCon> self(this);
    move->finished = [self] {
        if (CameraMoveCon* con = self.get()) con->OnFlightFinished();
    };
}

void CameraMoveCon::Play(const CameraConData& data) {
    CameraMove* move = _cameraMove.get();
    if (!move) return;
    _isPlay = true;
    move->duation = data.duation;
    move->fromCamera = data.fromCamera;
    move->toCamera = data.toCamera;
    move->StartMove();
}

void CameraMoveCon::PlayerAll() {
    if (_cameraConDataList.empty()) return;
    index = 0;
    _isPlayAll = true;
    _canNext = false;
    if (onlyOneCamera) {
        for (const auto& d : _cameraConDataList) {
            if (Engine::Camera* c = d.fromCamera.get()) c->set_enabled(false);
            if (Engine::Camera* c = d.toCamera.get()) c->set_enabled(false);
        }
    }
    Play(_cameraConDataList.front());
}

void CameraMoveCon::OnFlightFinished() {
    _isPlay = false;
    if (!_isPlayAll) return;
    int n = static_cast<int>(_cameraConDataList.size());
    ++index;
    while (index < n && (!_cameraConDataList[static_cast<size_t>(index)].fromCamera ||
                         !_cameraConDataList[static_cast<size_t>(index)].toCamera))
        ++index;
    if (index >= n) {
        index = 0;
        _isPlayAll = false;
        for (const auto& d : _cameraConDataList) {
            if (Engine::Camera* c = d.fromCamera.get()) c->set_enabled(true);
            if (Engine::Camera* c = d.toCamera.get()) c->set_enabled(true);
        }
        return;
    }
    if (nextDution == 0) {
        PlayNext();
    } else {
        _nowTime = 0;
        _canNext = true;
        _waitFrom = Engine::Time::frameCount();
    }
}

void CameraMoveCon::PlayNext() {
    _canNext = false;
    _nowTime = 0;
    if (index < static_cast<int>(_cameraConDataList.size()))
        Play(_cameraConDataList[static_cast<size_t>(index)]);
}

void CameraMoveCon::Update() {
    if (!_canNext || Engine::Time::frameCount() == _waitFrom) return;
    _nowTime += Engine::Time::deltaTime();
    if (_nowTime >= nextDution) PlayNext();
}

}  // namespace Kiv
