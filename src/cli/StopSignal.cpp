#include "cli/StopSignal.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "cli/ConsoleOutput.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#include <cerrno>
#endif

namespace StopSignal {

namespace {

std::atomic<bool> stop{false};
std::atomic<bool> done{false};
std::function<int()> words;

[[noreturn]] void EndWithLastWords() {
  const int status = words();
  ConsoleOutput::restore();
  std::_Exit(status);
}

#ifdef _WIN32
BOOL WINAPI OnConsoleEvent(DWORD event) {
  const bool again = stop.exchange(true);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    // Windows ends the program when this returns, however many stops came before: give the run
    // the time to roll back and write its audit.
    for (int waited = 0; !done && waited < 4500; waited += 50) Sleep(50);
    return TRUE;
  }
  if (!again) return TRUE;
  // A second Ctrl+C. Windows runs this on a thread of its own, which may take the time.
  EndWithLastWords();
}
#else
int wake[2] = {-1, -1};

void OnSignal(int) {
  if (!stop.exchange(true)) return;
  // Only what a signal handler may do: the next stop, or last words that hang, end it outright.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  alarm(5);
  const char byte = 1;
  while (write(wake[1], &byte, 1) < 0 && errno == EINTR) {
  }
}

void AwaitSecondStop() {
  char byte = 0;
  while (read(wake[0], &byte, 1) < 0 && errno == EINTR) {
  }
  EndWithLastWords();
}
#endif

}  // namespace

void install(std::function<int()> lastWords) {
  words = std::move(lastWords);
#ifdef _WIN32
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
  if (pipe(wake) == 0) std::thread(AwaitSecondStop).detach();
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  // The client library's calls in progress go on; the run stops between lines.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
#endif
}

bool requested() {
  return stop;
}

void handled() {
  done = true;
}

}  // namespace StopSignal
