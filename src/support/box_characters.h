#pragma once

#include <string>

namespace vtx {

// The code page 437 characters the program's boxes are drawn with.
namespace box {
inline constexpr char kDoubleTopLeft = '\xC9';
inline constexpr char kDoubleTopRight = '\xBB';
inline constexpr char kDoubleBottomLeft = '\xC8';
inline constexpr char kDoubleBottomRight = '\xBC';
inline constexpr char kDoubleHorizontal = '\xCD';
inline constexpr char kDoubleVertical = '\xBA';
inline constexpr char kSingleHorizontal = '\xC4';
inline constexpr char kSingleVertical = '\xB3';
inline constexpr char kSingleBottomLeft = '\xC0';
inline constexpr char kSingleBottomRight = '\xD9';
inline constexpr char kTeeLeft = '\xC3';            // single vertical and right
inline constexpr char kTeeRight = '\xB4';           // single vertical and left
inline constexpr char kTopLeftDoubleDown = '\xD5';  // a single vertical, double horizontal
inline constexpr char kTopRightDoubleDown = '\xB8';

// One row of a box: the left character, `inner` fill characters, the right one.
inline std::string Row(char left, char fill, char right, int inner) {
    return left + std::string(static_cast<std::size_t>(inner > 0 ? inner : 0), fill) + right;
}
}  // namespace box

}  // namespace vtx
