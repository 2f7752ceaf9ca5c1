// The scene pictures, one drawing function each.
#pragma once

#include "draw/picture.h"

namespace assets {

void DrawCity(Picture& picture);
void DrawMeadow(Picture& picture);
// Each island's place in the list gives the seed for its coastline, so reordering the list
// reshapes the islands.
void DrawIslands(Picture& picture);
void DrawMaze(Picture& picture);
// Builds a wall mask first and then paints it; crystal pixels land only where that mask is set.
void DrawCavern(Picture& picture);
void DrawTemple(Picture& picture);
void DrawSpiral(Picture& picture);
void DrawCastle(Picture& picture);
void DrawSpace(Picture& picture);
void DrawRiver(Picture& picture);
void DrawGarden(Picture& picture);
void DrawFactory(Picture& picture);

}  // namespace assets
