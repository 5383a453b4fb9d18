// A file of the windows that reads the game controller through SDL itself: the system include
// check refuses it.
#include <SDL_gamecontroller.h>
