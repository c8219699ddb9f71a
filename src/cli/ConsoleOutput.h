#pragma once

// A Windows console prints UTF-8 only in code page 65001, which stays set after the program
// unless it is put back, and the DBA's batch files go on in that console. Nothing to do
// elsewhere.
namespace ConsoleOutput {

// Sets UTF-8, and the console's own code page comes back when the program ends.
void useUtf8();
// Puts the console's own code page back now, for a way out that skips the program's end (a
// second Ctrl+C).
void restore();

}  // namespace ConsoleOutput
