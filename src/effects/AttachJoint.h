/*
 * Gives code one place to take joint names from when it looks up attachment points on a model, as
 * compile-time strings with no state.
 */
#pragma once
// The bone names of the joints on character models.
namespace Kiv::B3::Base {

class AttachJoint {
public:
    // These are plain character pointers, so compare them by text; == between two of them compares
    // addresses.
    static constexpr const char* kHead = "gua_head";
    static constexpr const char* kHandL = "gua_L_hand";
    static constexpr const char* kHandR = "gua_R_hand";
    static constexpr const char* kCenter = "gua_spine";
    // The string does not always follow the constant's name: kGround is gua_buff and kCenter is
    // gua_spine.
    static constexpr const char* kGround = "gua_buff";
    static constexpr const char* kFire = "gua_fire";
    static constexpr const char* kHp = "gua_hp";
    static constexpr const char* kBottom = "gua_dizuo";
    static constexpr const char* kWeapon01 = "gua_weapon01";
    static constexpr const char* kWeapon02 = "gua_weapon02";
    static constexpr const char* kBody01 = "gua_body01";
    static constexpr const char* kBody02 = "gua_body02";
    static constexpr const char* kBody03 = "gua_body03";
    static constexpr const char* kHit01 = "gua_hit01";
    static constexpr const char* kTail = "gua_tail";
    static constexpr const char* kTeXiao01 = "gua_texiao01";
    static constexpr const char* kTeXiao02 = "gua_texiao02";
    static constexpr const char* kTeXiao03 = "gua_texiao03";
    static constexpr const char* kTeXiao04 = "gua_texiao04";
};

}  // namespace Kiv::B3::Base
