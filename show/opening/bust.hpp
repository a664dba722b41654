// The small dark bust of the opening's corners: a round head with black eyes on broad
// shoulders, dark grey inside a light grey outline. Spans x - 13 .. x + 12, y - 5 .. y + 22.
#pragma once

namespace show {
// (x, y) is the centre of the head; whole numbers.
void DrawBust(float x, float y);
}  // namespace show
