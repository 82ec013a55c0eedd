#include "Interface.h"

// Placeholder bodies: the HUD comes with the level-play work.
void Interface::onStart() {}
void Interface::DAMAGE() {}
void Interface::HEALING() {}
void Interface::RECOVERTIME() {}
void Interface::ShowPerlsCount() {}
void Interface::PauseGame() {}
void Interface::FinishGame() {}
