#pragma once
// The joint an effect record names; the values are stored on templates.
#include <cstdint>

namespace Kiv::B3::Base {

enum class Joints : int32_t {
    None = 0,
    gua_fire = 1,
    gua_spine = 2,
    gua_head = 3,
    gua_L_hand = 4,
    gua_R_hand = 5,
    gua_buff = 6,
    gua_hp = 7,
    gua_weapon01 = 8,
    gua_weapon02 = 9,
    gua_body01 = 10,
    gua_body02 = 11,
    gua_body03 = 12,
    gua_hit01 = 13,
    gua_head02 = 14,
    gua_tail = 15,
};

}  // namespace Kiv::B3::Base
