#pragma once
// Components that effect templates carry for the content's authoring tools. Their work (stepping
// particle systems on the tools' clock, driving a preview) only exists there; in the game they
// are inert, and are registered so that templates carrying them load cleanly.
#include "engine/core/Behaviour.h"

namespace Kiv {

class EditParticleSystem : public Engine::Behaviour {};

class EditorPlayEffectManager : public Engine::Behaviour {};

void RegisterAuthoringComponents();

}  // namespace Kiv
