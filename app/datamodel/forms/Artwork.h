// The program's own pictures, drawn in code so that no picture file has to
// ship with it: the backdrop of the splash and credits windows and the
// program's emblem (a house over an inventory card, as in the desktop icon)
// and the padlocks of the password dialog.
#pragma once

#include "platform/ui/Graphics.h"

namespace app {

// 400 x 235: a blue-green gradient with the emblem on its left and room for
// texts on its right.
ui::TBitmap SplashPicture();
// The emblem alone, `size` pixels square, on a rounded tile; the corners
// outside the tile in `background`.
ui::TBitmap EmblemPicture(int size, ui::TColor background);
// A padlock, `size` pixels square, on `background`: closed, or open with a
// key beside it (the picture of the password asked for at start).
ui::TBitmap LockPicture(int size, ui::TColor background, bool withKey);

}  // namespace app
