/*
 * Shows an import run on a stdio stream. Message boxes become printed lines, and progress calls
 * become a bar redrawn in place on a terminal, or plain periodic lines otherwise. started starts
 * the clock, counted sets the total, and lineDone throttles how often progress is drawn. say and
 * clearBar end any bar line before other text is written, so that text never lands on top of the
 * bar. Questions get a negative or empty answer, since nobody can be asked.
 */
#include "cli/ConsolePanel.h"

#include <QTime>

#include "cli/RunTally.h"
#include "cli/StopSignal.h"

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

// How often progress is redrawn: every 200 ms on a terminal, every 5 s on a file or pipe.
constexpr qint64 kBarEveryMs = 200;
constexpr qint64 kLineEveryMs = 5000;
constexpr int kBarWidth = 30;

// The value is capped at 86399 seconds, so a very long estimate shows 23:59:59 instead of wrapping
// past a day.
QString Duration(qint64 seconds) {
  return QTime(0, 0)
      .addSecs(static_cast<int>(std::min<qint64>(seconds, 86399)))
      .toString("HH:mm:ss");
}

}  // namespace

ConsolePanel::ConsolePanel(std::FILE* out, bool quiet)
    : out_(out), quiet_(quiet), terminal_(isatty(fileno(out)) != 0) {}

void ConsolePanel::message(dialogs::BoxKind kind, const QString&, const QString& text) {
  if (quiet_ && kind != dialogs::BoxKind::Error) return;
  // The boxes break their lines with a carriage return alone, which a terminal would overwrite.
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  // A box that came in the middle of the file names the line it is about.
  const qint64 line = tally_ ? tally_->lineInWork() : 0;
  say(line > 0 && line <= lines_ ? "linha " + QString::number(line) + ": " + lines : lines);
}

bool ConsolePanel::confirm(const QString&, const QString&) {
  return false;
}

dialogs::FileChoice ConsolePanel::openFile(const QString&, const QStringList&, int) {
  return {};
}

void ConsolePanel::started() {
  run_.start();
}

void ConsolePanel::counted(qint64 lines) {
  lines_ = lines;
}

void ConsolePanel::lineDone(qint64 read, qint64) {
  read_ = read;
  if (quiet_) return;
  const qint64 now = run_.elapsed();
  // shownAt_ starts at 0, so the first progress is shown only after a full interval.
  if (now - shownAt_ < (terminal_ ? kBarEveryMs : kLineEveryMs)) return;
  shownAt_ = now;
  showProgress();
}

void ConsolePanel::finished() {
  // On a terminal, the final figures are drawn regardless of the throttle, and then the bar's line
  // is ended.
  if (!quiet_ && terminal_) showProgress();
  clearBar();
}

void ConsolePanel::failed() {
  clearBar();
}

void ConsolePanel::waitingForTurn() {
  if (quiet_) return;
  const qint64 now = run_.elapsed();
  // A waitToldAt_ of -1 means the wait was never reported. The first wait is reported at once, and
  // later ones at most every 5 s.
  if (waitToldAt_ >= 0 && now - waitToldAt_ < kLineEveryMs) return;
  waitToldAt_ = now;
  say(QString::fromUtf8("Aguardando a vez: outro programa grava na tabela GR_CONTRIB_CAMPANHA."));
}

bool ConsolePanel::stopRequested() {
  return StopSignal::requested();
}

void ConsolePanel::say(const QString& text) {
  clearBar();
  std::fputs(text.toUtf8().constData(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

void ConsolePanel::showProgress() {
  const double seconds = run_.elapsed() / 1000.0;
  // Example: 3000 of 12000 lines read after 10 s gives 300 lines/s, 25%, and 9000 / 300 = 30 s
  // left, shown as 00:00:30. A total of 0 shows 100%.
  const qint64 perSecond = seconds > 0 ? static_cast<qint64>(read_ / seconds) : 0;
  const int percent = lines_ > 0 ? static_cast<int>(read_ * 100 / lines_) : 100;
  const QString left = perSecond > 0 ? Duration((lines_ - read_) / perSecond) : "--:--:--";
  const QString figures = QString("%1 de %2 linhas (%3%), %4 linhas/s, faltam %5")
                              .arg(read_)
                              .arg(lines_)
                              .arg(percent)
                              .arg(perSecond)
                              .arg(left);
  if (!terminal_) {
    std::fprintf(out_, "%s\n", figures.toUtf8().constData());
    std::fflush(out_);
    return;
  }
  // Integer division: at 25%, 30 * 25 / 100 gives 7 filled cells.
  const int filled = kBarWidth * percent / 100;
  const QString bar = '[' + QString(filled, u'#') + QString(kBarWidth - filled, u'-') + "] ";
  // Back to the line's start and over whatever the last bar left.
  std::fprintf(out_, "\r%s%s\033[K", bar.toUtf8().constData(), figures.toUtf8().constData());
  std::fflush(out_);
  barShown_ = true;
}

// A newline is written only when a bar occupies the line, so text with no bar before it gets no
// blank line.
void ConsolePanel::clearBar() {
  if (!barShown_) return;
  std::fputc('\n', out_);
  barShown_ = false;
}
