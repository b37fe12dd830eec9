#pragma once
// Where a unit moves: on the land, in the air, or nowhere in particular.
namespace Kiv::B3::Base {

enum class ObjectLocationType {
    None = 0,
    Land = 1,
    Air = 2,
};

}  // namespace Kiv::B3::Base
