// How the game's windows meet the desktop: the game's own icon and the name of its desktop
// entry, so that a taskbar shows the icon and groups the window with the launcher; a window
// that covers the screen is shown in the fullscreen state, so that panels and docks stay out
// of it; and every window stays on its screen whatever the window manager does with it.
#pragma once

#include <QIcon>
#include <QWidget>
#include <functional>
#include <string>

namespace brenvola {

// The name of the desktop entry (it.brenvola.tombola.desktop), without its ending.
inline constexpr const char* kDesktopFileName = "it.brenvola.tombola";
// The game's icon below the game folder.
inline constexpr const char* kIconPicture = "/Brenvola/Immagini/Icona.png";

// The game's icon at the sizes taskbars, window switchers and title bars ask for, drawn
// from the big icon in the game folder `gameFolder`. Null when that cannot be read.
QIcon GameIcon(const std::string& gameFolder);

// Whether a window at this place and size covers its screen: as tall as the screen from its
// top, and starting at its left edge. The game's windows always do on the screen they were
// scaled for; on a screen wider than the design (1366 × 768) the rest of the width is theirs.
bool CoversScreen(const QRect& window, const QRect& screen);

// Shows a top-level window of the game. When it covers its screen it asks the window manager
// for the fullscreen state, so that no panel lies over it, and may grow to the whole screen
// (what it shows keeps its place and size at the top left). From then on, whenever the
// window manager or the player moves it partly off the screen, it goes back at once.
void ShowOnDesktop(QWidget& window);

// Calls `then` once, as soon as the window's first paint is done.
void AfterFirstPaint(QWidget& window, std::function<void()> then);

}  // namespace brenvola
