#pragma once
// Plays a list of camera-to-camera flights one after the other through a CameraMove on its own
// object, skipping entries that lack a camera and waiting nextDution seconds between flights.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "view/CameraConData.h"
#include "view/CameraMove.h"

namespace Kiv {

class CameraMoveCon : public Engine::Behaviour {
public:
    static void RegisterType();
    std::string TypeName() const override { return "Kiv.CameraMoveCon"; }

    float nextDution = 0;
    bool onlyOneCamera = true;  // the listed cameras are switched off while the sequence runs
    int index = 0;

    std::vector<CameraConData>& cameraConDataList() { return _cameraConDataList; }
    std::vector<bool>& isCameraDataList() { return _isCameraDataList; }

    void Play(const CameraConData& data);
    // The whole list from entry 0.
    void PlayerAll();
    bool IsPlay() const { return _isPlay; }
    bool IsPlayAll() const { return _isPlayAll; }
    CameraMove* cameraMove() const { return _cameraMove.get(); }

protected:
    void Awake() override;
    void Update() override;

private:
    void OnFlightFinished();
    void PlayNext();

    std::vector<CameraConData> _cameraConDataList;
    std::vector<bool> _isCameraDataList;
    bool _isPlayAll = false;
    bool _isPlay = false;
    Engine::WeakRef<CameraMove> _cameraMove;
    float _nowTime = 0;
    bool _canNext = false;
    int64_t _waitFrom = -1;  // the frame the wait began in does not count towards it
};

}  // namespace Kiv
