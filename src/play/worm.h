// The worm's movement for one frame: the tail follows the trail, the head advances and
// eats or dies, at most one key steers, and the frame ends with its pause.
#pragma once

namespace play {

// Called by the main cycle as the third step of every frame, after PlaceFood and
// CountFrame. Sets State.dead to 1 when the worm dies.
void StepWorm();

}  // namespace play
