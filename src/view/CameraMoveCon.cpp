/*
 * Runs a list of camera pairs as one sequence on a CameraMove that Awake adds to the same object.
 * PlayerAll starts entry 0; the end of a flight comes back through the finished callback to
 * OnFlightFinished, which picks the next entry and either starts it or leaves Update to count down
 * the gap. Until Awake has run there is no CameraMove, and Play returns without doing anything.
 */
#include "view/CameraMoveCon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

Engine::Value Engine::ValueTraits<Kiv::CameraConData>::To(const Kiv::CameraConData& d) {
    return Value::Array{ValueTraits<WeakRef<Camera>>::To(d.fromCamera),
                        ValueTraits<WeakRef<Camera>>::To(d.toCamera), Value(double(d.duation))};
}

bool Engine::ValueTraits<Kiv::CameraConData>::From(const Value& v, Kiv::CameraConData& out) {
    const auto* a = v.AsArray();
    // Takes two cameras and an optional duration; with only two elements the default of
    // CameraConData stays. The result is built in d, so a failed read leaves out as it was.
    if (!a || a->size() < 2 || a->size() > 3) return false;
    Kiv::CameraConData d;
    if (!ValueTraits<WeakRef<Camera>>::From((*a)[0], d.fromCamera)) return false;
    if (!ValueTraits<WeakRef<Camera>>::From((*a)[1], d.toCamera)) return false;
    double duation = d.duation;
    if (a->size() == 3 && !(*a)[2].TryDouble(duation)) return false;
    d.duation = float(duation);
    out = std::move(d);
    return true;
}

namespace Kiv {

namespace {
const bool kRegistered = (CameraMoveCon::RegisterType(), true);
}  // namespace

void CameraMoveCon::RegisterType() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<CameraMoveCon, Engine::Behaviour>("Kiv.CameraMoveCon")
            .Field("nextDution", &CameraMoveCon::nextDution)
            .Field("onlyOneCamera", &CameraMoveCon::onlyOneCamera)
            .Field("_cameraConDataList", &CameraMoveCon::_cameraConDataList);
        return true;
    }();
    (void)done;
}

void CameraMoveCon::Awake() {
    auto move = gameObject()->AddComponent<CameraMove>();
    _cameraMove = move;
    // The callback holds a weak reference, so a flight that ends after this component is gone does
    // nothing.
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
    // A flight started by Play alone ends here and leaves index untouched.
    if (!_isPlayAll) return;
    int n = static_cast<int>(_cameraConDataList.size());
    ++index;
    // With entries 0 to 3 and a camera missing in 2, the end of flight 1 moves index to 3.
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
    // A gap of exactly 0 starts the next flight inside the callback of the last one, with no frame
    // in between.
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
    // The list is handed out by reference and can shrink during the wait, so index is checked
    // again.
    if (index < static_cast<int>(_cameraConDataList.size()))
        Play(_cameraConDataList[static_cast<size_t>(index)]);
}

void CameraMoveCon::Update() {
    if (!_canNext || Engine::Time::frameCount() == _waitFrom) return;
    _nowTime += Engine::Time::deltaTime();
    if (_nowTime >= nextDution) PlayNext();
}

}  // namespace Kiv
