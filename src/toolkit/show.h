#pragma once

namespace linfunc {

class Window;

// Shows a freshly built window. With modal 1 it blocks input to every other
// window of the program and returns only after the window has closed;
// closing destroys it with everything it holds.
void Show(Window *window, int modal = 0);

} // namespace linfunc
