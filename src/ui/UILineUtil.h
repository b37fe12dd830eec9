#pragma once
// Line images between point pairs: copies of a line image (which extends along its own y axis
// from its pivot) placed at each start, as long as the distance and turned towards the end.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "ui/LinePosData.h"

namespace Engine {
class GameObject;
class Image;
}  // namespace Engine

namespace Kiv {

class UILineUtil : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UILineUtil"; }

    int _count = 0;
    float _imageRot = 90;
    Engine::WeakRef<Engine::Image> _image;
    std::vector<LinePosData> posList;

    // index may be one past the end (a new entry); beyond that (or below 0) only warns.
    void ModifyLineByIndexAndPos(int index, const Engine::Vector3& start,
                                 const Engine::Vector3& end);
    // Shows the first min(_count, entries) lines and hides the other instances.
    void RefreshList();
    void ShowLine(int index, bool isShow);

    // The line instance index (null when there is none or it is gone).
    Engine::GameObject* GetLine(int index) const;

    static void RegisterType();

private:
    std::vector<Engine::WeakRef<Engine::GameObject>> _list;
};

}  // namespace Kiv
