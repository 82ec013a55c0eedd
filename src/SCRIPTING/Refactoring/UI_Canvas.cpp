#include "Refactoring/UI_Canvas.h"

// Placeholder bodies: the screens come with the screen-flow work.
void UI_Canvas::ShowMenu() {}
void UI_Canvas::ShowResult() {}
void UI_Canvas::StopMusic() {}
