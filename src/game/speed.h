// The speed question at start-up, on the text screen: the processor's speed, or a typed
// number of milliseconds, becomes the frame delay.
#pragma once

namespace game {

// Leaves a frameDelay from 1 to 100 in the play state.
void AskSpeed();

}  // namespace game
