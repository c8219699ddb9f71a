#pragma once

#include <functional>

// Ctrl+C and SIGTERM (on Windows Ctrl+C, Ctrl+Break and closing the console) ask the run to
// stop: it rolls back at the end of the line in work. A second one ends the program at once,
// with the status lastWords gives, once lastWords has said what stayed (on a thread of its own,
// while the run may be anywhere); the server then rolls the open transaction back itself. A
// third one, or last words that take more than a few seconds, end it outright.
namespace StopSignal {

void install(std::function<int()> lastWords);
bool requested();
// The stop has been handled; a closing console may now end the program.
void handled();

}  // namespace StopSignal
