// The walker's body without its legs: outline, fill, teeth, tongue, eye and ear, drawn at fixed
// screen coordinates with the snout tip at (200, 200). It expects a clear screen under it.
#pragma once

namespace show {
void DrawWalkerBody();
}  // namespace show
