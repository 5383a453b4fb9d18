// The page's events as the program takes them from its queue: the kind in the high 16 bits,
// an argument in the low 16 (web/library.js packs them alike).
#pragma once

namespace grb {

inline constexpr int kEventNone = 0;
// A key went down: the argument is its code in the game's numbering (the classic virtual keys).
inline constexpr int kEventKey = 1;
// A menu command of the rules': the argument is the MenuItem.
inline constexpr int kEventMenu = 2;
// «Звуки» (argument 1) or «Музыка» (2) switched.
inline constexpr int kEventSwitch = 3;
// «Справка → Управление...».
inline constexpr int kEventControls = 4;
// The settings dialog chose play keys; the text event holds them.
inline constexpr int kEventKeysChosen = 5;
// The page wrote the player's files (an import): they are kept in the browser's storage.
inline constexpr int kEventPlayerFilesChanged = 6;
// A level set was put into the page's files; the text event holds its folder.
inline constexpr int kEventLevelSet = 7;
// A key or a click during the intro or the advertisements (the whole event, no argument).
inline constexpr int kEventSkipShow = 8 << 16;

}  // namespace grb
