// The program's window icons, drawn at the sizes the desktop asks for: 16 x 16 (small) and 32 x 32 (large).
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace browser {

inline constexpr int kSmallIconSize = 16;
inline constexpr int kLargeIconSize = 32;

// A new icon image of size x size pixels (the caller owns the reference), or null when it cannot be drawn.
GdkPixbuf* NewBrowserIcon(int size);

}  // namespace browser
