#include "LevelEnvironment.h"

// Placeholder body: the environment sets come with the world work.
void LevelEnvironment::Init() {}
