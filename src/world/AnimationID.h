/*
 * Numbers the animations and maps each number back to its name through a table that shares the
 * enum's order. Values are implicit and start at 0, so an id's position is both its number and its
 * table index, and inserting or moving one renumbers those after it.
 */
#pragma once
// Animation ids; their names are the clip and animator state names.
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace Kiv {

enum class AnimationID : int32_t {
    stand,
    run,
    attack,
    die,
    magic,
    attack1,
    attack2,
    magic1,
    magic2,
    baopo,
    idle,
    rbstate1,
    rbstate2,
    rbstate3,
    showstand,
    dying,
    beat1,
    beat2,
    beat3,
    run1,
    touch,
    stand2,
    magic3,
    magic4,
    jump1,
    jump2,
    stand0,
    show,
    magic5,
    magic6,
    magic7,
    magic8,
    magic9,
    camera_1,
    camera_2,
    camera_3,
    camera_4,
    talk,
    walk,
    charge,
    attack3,
    hit,
    jump,
    click_die,
    click_screen,
    atkstand,
    show1,
    show2,
    show3,
    show4,
    click_screen1,
    click_screen2,
    show5,
    rbstate4,
    alert,
    alert1,
    alert2,
    alert3,
    stand1,
    stand3,
    machinery,
    fall,
    mvp,
    defeat,
    defeat_stand,
    defeat1,
    defeat2,
    defeat3,
    defeat_stand1,
    defeat_stand2,
    defeat_stand3,
    rbstate5,
    rbstate6,
    rbstate7,
    // Value 74, right after the ids 0 to 73. It has a table entry of its own, so code that wants
    // to treat it as no animation must exclude it itself.
    is_null,
};

// The name of each id, in value order.
inline constexpr const char* kAnimationIDNames[] = {
    "stand",     "run",       "attack",        "die",           "magic",         "attack1",
    "attack2",   "magic1",    "magic2",        "baopo",         "idle",          "rbstate1",
    "rbstate2",  "rbstate3",  "showstand",     "dying",         "beat1",         "beat2",
    "beat3",     "run1",      "touch",         "stand2",        "magic3",        "magic4",
    "jump1",     "jump2",     "stand0",        "show",          "magic5",        "magic6",
    "magic7",    "magic8",    "magic9",        "camera_1",      "camera_2",      "camera_3",
    "camera_4",  "talk",      "walk",          "charge",        "attack3",       "hit",
    "jump",      "click_die", "click_screen",  "atkstand",      "show1",         "show2",
    "show3",     "show4",     "click_screen1", "click_screen2", "show5",         "rbstate4",
    "alert",     "alert1",    "alert2",        "alert3",        "stand1",        "stand3",
    "machinery", "fall",      "mvp",           "defeat",        "defeat_stand",  "defeat1",
    "defeat2",   "defeat3",   "defeat_stand1", "defeat_stand2", "defeat_stand3", "rbstate5",
    "rbstate6",  "rbstate7",  "is_null"};
// Catches a missing or extra name at compile time (75 names for 74 + 1), but not two names in the
// wrong order.
static_assert(std::size(kAnimationIDNames) == static_cast<size_t>(AnimationID::is_null) + 1);

// Empty for a value outside the ids.
inline const char* AnimationIDName(AnimationID id) {
    // A negative value wraps to a huge unsigned number, so the one upper bound check rejects both
    // ends: -1 and 75 give an empty name, 74 gives "is_null".
    const auto i = static_cast<size_t>(id);
    return i < std::size(kAnimationIDNames) ? kAnimationIDNames[i] : "";
}

}  // namespace Kiv
