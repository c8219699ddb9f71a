// The command line's entry: the window's import run from a terminal or a script.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "app/AuditFile.h"
#include "app/ContributorImport.h"
#include "cli/CommandLine.h"
#include "cli/ConsoleOutput.h"
#include "cli/ConsolePanel.h"
#include "cli/RunTally.h"
#include "cli/StopSignal.h"
#include "common/Clock.h"
#include "common/InstallDir.h"
#include "common/MemoryPolicy.h"
#include "common/TrataErros.h"
#include "data/UDM.h"
#include "firebird/FileNames.h"
#include "import/FileShape.h"

namespace {

// Exit statuses, as --help tells them.
constexpr int kImported = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kUnreachable = 3;
constexpr int kUnexpectedFile = 4;
// Given both when the run stops at the end of a line (Summarize's Cancelled case) and when a
// second stop ends the program (the last words given to StopSignal::install).
constexpr int kStopped = 130;

// The newline is added before the UTF-8 conversion, and the stream is flushed at once, so the text
// is out even when std::_Exit follows, as it does after the last words of a second stop.
void Print(std::FILE* out, const QString& text) {
  std::fputs((text + '\n').toUtf8().constData(), out);
  std::fflush(out);
}

// Every refusal before the run goes to stderr, prefixed with the program's name and a pointer to
// --help, and yields kUsage.
int UsageFailure(const QString& message) {
  Print(stderr, "tavrel-import: " + message + "\nUse tavrel-import --help para ver as opções.");
  return kUsage;
}

// The audit file the command asks for; nullptr and *error when it cannot be written.
std::unique_ptr<ImportJournal> OpenJournal(const ImportCommand& command, const AuditHead& head,
                                           ConsolePanel& panel, QString* error) {
  // Called when the audit file stops being written: it only tells the operator through the panel,
  // and the run goes on without the audit.
  const auto unrecorded = [&panel](const QString& reason) {
    panel.say("tavrel-import: o arquivo de auditoria deixou de ser gravado (" + reason +
              "); a importação segue sem ele.");
  };
  switch (command.audit) {
    case AuditTarget::None:
      return std::make_unique<NoJournal>();
    case AuditTarget::StandardOutput:
      return AuditFile::toStandardOutput(head, unrecorded);
    case AuditTarget::Path:
      // A path naming an existing folder gets a new file created inside it; any other path is
      // taken as the file itself.
      if (QFileInfo(command.auditPath).isDir())
        return AuditFile::createIn(command.auditPath, head, unrecorded, error);
      return AuditFile::createAt(command.auditPath, head, unrecorded, error);
    case AuditTarget::LogsFolder:
      return AuditFile::createIn(InstallDir() + "logs", head, unrecorded, error);
  }
  return nullptr;
}

// Kept(120, 100, 15) gives "as 120 primeiras linhas lidas (100 Importados e 15 Alterados)".
QString Kept(qint64 lines, qint64 imported, qint64 rewritten) {
  return QString("as %1 primeiras linhas lidas (%2 Importados e %3 Alterados)")
      .arg(lines)
      .arg(imported)
      .arg(rewritten);
}

// What a run that ended before the end of its file left: nothing in a dry run, its commits
// otherwise.
QString EndedEarly(const ImportCommand& command, const ImportResult& result, const QString& dry,
                   const QString& real) {
  if (command.dryRun) return dry + "; nada foi gravado.";
  // Only the counts up to the last commit are reported, since the text says the rest was undone.
  return real + " até o último commit: ficaram gravadas " +
         Kept(result.linesCommitted, result.importedCommitted, result.rewrittenCommitted) + '.';
}

// What a second stop, which ends the program in the middle of the run, leaves.
QString EndedOutright(const ImportCommand& command, const RunTally::Abandoned& left) {
  if (command.dryRun) return "tavrel-import: simulação encerrada a pedido; nada foi gravado.";
  const auto kept = [](const RunTally::Kept& k) { return Kept(k.lines, k.imported, k.rewritten); };
  QString text =
      "tavrel-import: encerrado a pedido, sem esperar o fim da linha: ficaram gravadas " +
      kept(left.committed);
  // Set when a commit was in progress at the stop; its outcome is unknown, so both the committed
  // counts and the counts it would add are given.
  if (left.committing)
    text += ", ou " + kept(*left.committing) + " se o commit em andamento terminou";
  return text + "; o servidor desfaz o resto.";
}

int Summarize(const ImportCommand& command, const ImportResult& result, const RunTally& tally,
              const QString& auditPath, ConsolePanel& panel) {
  // The kept figure sums two fates, NotOlder and OtherYear; Refused is reported apart.
  const qint64 kept = tally.count(LineFate::NotOlder) + tally.count(LineFate::OtherYear);
  const QString where = auditPath.isEmpty() ? QString() : "\nAuditoria: " + auditPath;
  switch (result.outcome) {
    case ImportOutcome::Imported: {
      // The box that closed the run told why the file seems not meant this way, unless quiet.
      const int status = result.unexpectedShape.isEmpty() ? kImported : kUnexpectedFile;
      if (command.quiet) {
        // Quiet suppresses the totals but not the reason for status 4.
        if (status != kImported) panel.say("tavrel-import: " + result.unexpectedShape + ".");
        return status;
      }
      if (command.dryRun) {
        panel.say(QString("Simulação: seriam %1 inseridas, %2 reescritas, %3 mantidas e %4 "
                          "recusadas pelo banco, de %5 linhas; nada foi gravado.")
                      .arg(result.imported)
                      .arg(result.rewritten)
                      .arg(kept)
                      .arg(tally.count(LineFate::Refused))
                      .arg(result.linesRead) +
                  where);
      } else {
        panel.say(QString("(%1 Importados e %2 Alterados) de %3 linhas; %4 mantidas, %5 "
                          "recusadas pelo banco.")
                      .arg(result.imported)
                      .arg(result.rewritten)
                      .arg(result.linesRead)
                      .arg(kept)
                      .arg(tally.count(LineFate::Refused)) +
                  where);
      }
      return status;
    }
    case ImportOutcome::Failed:
      panel.say(
          EndedEarly(command, result, "A simulação falhou", "A importação falhou e foi desfeita") +
          where);
      return kFailed;
    case ImportOutcome::Cancelled:
      panel.say(EndedEarly(command, result, "Simulação interrompida",
                           "Importação interrompida e desfeita") +
                where);
      return kStopped;
    // No message here: the caller gets kUsage only.
    case ImportOutcome::NoYear:
      return kUsage;
  }
  return kFailed;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The steps run in order: command-line checks and file checks come first, then the connection
  // and the audit. Only then are the stop handler installed and the run started.
  ReturnLargeBlocksToTheSystem();
  QCoreApplication application(argc, argv);
  fb::UseUtf8FileNames();
  ConsoleOutput::useUtf8();

  ImportCommand command;
  try {
    // The default year handed to the parser is today's year, as text.
    command =
        ParseCommandLine(QCoreApplication::arguments().mid(1), QString::number(Today().year()));
  } catch (const UsageError& e) {
    return UsageFailure(e.message);
  }
  // Help and version exit before any file is looked at.
  if (command.action == ImportCommand::Action::Help) {
    Print(stdout, HelpText());
    return kImported;
  }
  if (command.action == ImportCommand::Action::Version) {
    Print(stdout, QStringLiteral("tavrel-import " TAVREL_VERSION));
    return kImported;
  }
  if (!QFileInfo(command.file).isFile())
    return UsageFailure("arquivo não encontrado: " + command.file);
  // The file is opened once only to prove it readable; the import opens it again.
  if (QFile file(command.file); !file.open(QIODevice::ReadOnly))
    return UsageFailure("arquivo ilegível: " + command.file + " (" + file.errorString() + ")");

  try {
    // UnreadableEncoding may throw; its message is then reported as a usage failure.
    if (const QString why = UnreadableEncoding(command.file); !why.isEmpty()) {
      Print(stderr, "tavrel-import: o arquivo não foi importado: " + why + "; nada foi gravado.");
      return kUnexpectedFile;
    }
  } catch (const std::exception& e) {
    return UsageFailure(QString::fromUtf8(e.what()));
  }

  // Written afresh, the audit file would replace the lines before they are read.
  if (command.audit == AuditTarget::Path && QFileInfo(command.auditPath).canonicalFilePath() ==
                                                QFileInfo(command.file).canonicalFilePath())
    return UsageFailure("o arquivo de auditoria não pode ser o próprio arquivo a importar: " +
                        command.auditPath);

  // Progress and messages go to stderr, which leaves stdout free for an audit written to standard
  // output.
  ConsolePanel panel(stderr, command.quiet);
  dialogs::install(&panel);
  Tdm module;
  module.VOQ_Usuario = command.login;
  module.VOQ_Exercicio = command.year;
  try {
    module.Conexao.open();
  } catch (const std::exception& e) {
    // When the connection fails, the hint from voq.ini is added only if there is one.
    const QString trouble = VoqIniTrouble();
    panel.say("tavrel-import: não foi possível conectar ao banco de dados " +
              module.Conexao.params.database + ": " + QString::fromUtf8(e.what()) +
              (trouble.isEmpty() ? QString() : "\n(" + trouble + ")"));
    return kUnreachable;
  }

  const ImportRequest request{.path = command.file,
                              .year = command.year,
                              .layout = command.layout.value_or(layoutForFile(command.file)),
                              .dryRun = command.dryRun,
                              .bulk = command.bulk,
                              .reportEveryRetry = false};
  QString error;
  std::unique_ptr<ImportJournal> journal = OpenJournal(
      command, AuditHeadFor(module, request, command.bulk ? "em bloco" : "linha a linha"), panel,
      &error);
  if (!journal)
    return UsageFailure("o arquivo de auditoria não pode ser gravado: " + error +
                        " (--log none importa sem ele)");
  // Only an AuditFile has a path; NoJournal and failures leave auditPath empty, so no "Auditoria:"
  // line is printed.
  const auto* audit = dynamic_cast<const AuditFile*>(journal.get());
  const QString auditPath = audit ? audit->path() : QString();

  RunTally tally(*journal);
  // These last words run on another thread at a second stop, with the run possibly mid-line. When
  // the tally says the run had already ended, nothing is printed and only the status is returned.
  StopSignal::install([&] {
    const RunTally::Abandoned left = tally.abandon();
    if (!left.ended) Print(stderr, '\n' + EndedOutright(command, left));
    return kStopped;
  });
  panel.followLines(&tally);
  const ImportResult result = ImportContributors(module, request, panel, tally);
  const int status = Summarize(command, result, tally, auditPath, panel);
  // The audit is closed before the connection.
  journal.reset();
  module.Conexao.close();
  // Called last on purpose: on Windows, a console being closed waits for this flag, so the audit
  // and the connection are finished first.
  StopSignal::handled();
  dialogs::install(nullptr);
  return status;
}
