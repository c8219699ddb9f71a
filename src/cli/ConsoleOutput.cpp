/*
 * On Windows, switches the console's output to UTF-8 and keeps its former code page so restore can
 * put it back. Elsewhere both functions do nothing.
 */
#include "cli/ConsoleOutput.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdlib>
#endif

namespace ConsoleOutput {

#ifdef _WIN32
namespace {
UINT own = 0;  // none without a console
}  // namespace

void useUtf8() {
  own = GetConsoleOutputCP();
  // A code page of 0 means there is no console. A console already in UTF-8 needs nothing
  // registered to restore it.
  if (own == 0 || own == CP_UTF8) return;
  SetConsoleOutputCP(CP_UTF8);
  std::atexit(restore);
}

void restore() {
  if (own != 0) SetConsoleOutputCP(own);
}
#else
void useUtf8() {}
void restore() {}
#endif

}  // namespace ConsoleOutput
