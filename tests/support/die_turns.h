// Turns of a die whose model sits unturned in its body, by the face they bring to the top: what
// a test sets on a die's model to lay it showing a colour or a number.
#pragma once

#include "core/game_types.h"
#include "platform/math.h"

namespace testing_support {

inline rt::Quat Showing(ColorNameWin c) {
    switch (c) {
        case ColorNameWin::Red_Win:
            return rt::Quat::AngleAxis(-90, rt::Vec3::Forward());
        case ColorNameWin::White_Win:
            return rt::Quat::AngleAxis(90, rt::Vec3::Forward());
        case ColorNameWin::Pink_Win:
            return rt::Quat::AngleAxis(-90, rt::Vec3::Right());
        case ColorNameWin::Blue_Win:
            return rt::Quat::AngleAxis(90, rt::Vec3::Right());
        case ColorNameWin::Yellow_Win:
            return rt::Quat::AngleAxis(180, rt::Vec3::Right());
        default:
            return rt::Quat::Identity();
    }
}

inline rt::Quat Showing(NumberNameWin n) {
    switch (n) {
        case NumberNameWin::Uno_Win:
            return rt::Quat::AngleAxis(-90, rt::Vec3::Forward());
        case NumberNameWin::Dos_Win:
            return rt::Quat::AngleAxis(90, rt::Vec3::Right());
        case NumberNameWin::Kwatro_Win:
            return rt::Quat::AngleAxis(180, rt::Vec3::Right());
        case NumberNameWin::Singko_Win:
            return rt::Quat::AngleAxis(-90, rt::Vec3::Right());
        case NumberNameWin::Sais_Win:
            return rt::Quat::AngleAxis(90, rt::Vec3::Forward());
        default:
            return rt::Quat::Identity();
    }
}

}  // namespace testing_support
