// cursor.h -- a fake cursor and client area for tests: while on, the cursor
// functions answer from these values and move nothing on the real screen.
#pragma once

namespace Platform {

void useFakeCursor(bool on);
void setFakeCursor(int x, int y);
// A width below 0 means "no window".
void setFakeClientArea(int originX, int originY, int width, int height);

} // namespace Platform
