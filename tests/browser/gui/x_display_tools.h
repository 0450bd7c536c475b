// The user at the X display, for the browser's GUI tests: finding the window, keys, clicks, the close box,
// resizing and screenshots, through xdotool and ImageMagick on the display in DISPLAY.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace browser_test {

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// The first window on the screen whose title matches title exactly, waiting for it up to timeout.
std::optional<unsigned long> FindWindowByTitle(const std::string& title, std::chrono::seconds timeout);
std::optional<WindowGeometry> GetWindowGeometry(unsigned long window);

// Gives window the keyboard focus, waits until it has it, then presses key (an X key name: Return, Escape, Tab).
bool PressKey(unsigned long window, const std::string& key);
// Clicks the left button at (x, y) of the window's client area.
bool ClickAt(unsigned long window, int x, int y);
// Drags with the left button held from (fromX, fromY) to (toX, toY) of the window (a frame's corner, say).
bool DragWithMouse(unsigned long window, int fromX, int fromY, int toX, int toY);
// Sizes the window (no window manager here: the window is its client area) and waits until it has the size.
bool ResizeWindow(unsigned long window, int width, int height);
// The close box: WM_DELETE_WINDOW, as a window manager sends it.
bool SendCloseBox(unsigned long window);

// Saves the whole screen as an image file.
bool SaveScreenshot(const std::string& path);
// Whether every pixel of a rectangle of an image file is white.
std::optional<bool> AreaIsWhite(const std::string& imagePath, int x, int y, int width, int height);

// The colour of one pixel of an image file as six upper-case hex digits ("DFE9F7").
std::optional<std::string> PixelColor(const std::string& imagePath, int x, int y);
// Takes screenshots into shotPath until the screen pixel (x, y) has the colour (as PixelColor gives it), at
// most until timeout; whether it was seen.
bool WaitForColorAt(int x, int y, const std::string& color, const std::string& shotPath, std::chrono::seconds timeout);

// Folder of the GUI tests' screenshots in the build folder.
std::string ArtifactPath(const std::string& fileName);

}  // namespace browser_test
