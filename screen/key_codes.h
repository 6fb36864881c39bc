#pragma once
// The program's key codes, as a DOS-style keyboard delivers them: printable ASCII
// as typed, Enter 13, Esc 27, Backspace 8, Tab 9, and a key without a character
// code as 0 followed, at the next poll, by its PC scan code. A scan code read on its
// own is an ordinary code: the right arrow (77) also reads as "M".
namespace ferokin {

// The prefix of a key without a character code; also the code of an empty poll.
inline constexpr int noCharacterCode = 0;

// A key without a character code read whole (pollWholeKey): above every character
// code, so that no scan code reads as the letter that shares its number.
constexpr int wholeKeyOf(int scanCode) {
    return 256 + scanCode;
}

// PC scan codes of the keys without a character code.
namespace scanCodes {
inline constexpr int f1 = 59; // F2..F10 follow: 60..68
inline constexpr int home = 71;
inline constexpr int up = 72;
inline constexpr int pageUp = 73;
inline constexpr int left = 75;
inline constexpr int right = 77;
inline constexpr int end = 79;
inline constexpr int down = 80;
inline constexpr int pageDown = 81;
inline constexpr int insert = 82;
inline constexpr int del = 83;
inline constexpr int f11 = 133;
} // namespace scanCodes

} // namespace ferokin
