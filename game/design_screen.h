// The screen the game is designed for: 1024 × 768 pixels at 15 twips per pixel, and when a
// screen differs enough that the windows are scaled to it.
#pragma once

namespace brenvola {

// The screen in pixels. The game is designed for 1024 × 768 at 15 twips per pixel.
inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kDesignHeightTwips = 11520;
struct ScreenPixels {
  int width = 1024;
  int height = 768;
};
// Only the height decides: a screen 11520 twips high keeps the design whatever its width.
constexpr bool NeedsScaling(ScreenPixels screen) {
  return screen.height * kTwipsPerPixel != kDesignHeightTwips;
}

}  // namespace brenvola
