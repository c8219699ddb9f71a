#include "app/ContributorImport.h"

#include <deque>
#include <memory>
#include <optional>

#include "app/BulkMerger.h"
#include "app/ImportJournal.h"
#include "app/ImportProgress.h"
#include "app/LineByLineMerger.h"
#include "common/Dialogs.h"
#include "common/ErrorReport.h"
#include "common/funcoes.h"
#include "data/UDM.h"
#include "import/FileShape.h"
#include "import/LineCount.h"
#include "import/ListIndexError.h"
#include "import/ReadAhead.h"

namespace {

constexpr int kLinesPerCommit = 1000;

// Thrown out of the loop when progress asks the run to stop.
struct StopRequested {};

// After a failure already told, a rollback that fails for the same cause (a lost server) is
// not told again.
void RollBackRun(Tdm& module, bool failureTold) {
  try {
    module.Conexao.rollback();
    // The cache would otherwise hold rows the table no longer has.
    if (module.cdsCAM.active()) module.ReloadCAM();
  } catch (const std::exception& e) {
    // Closed, the cache is read afresh by the next run instead of being trusted.
    module.cdsCAM.close();
    if (!failureTold) ReportFailure(QString::fromUtf8(e.what()));
  }
}

}  // namespace

ImportResult ImportContributors(Tdm& module, const ImportRequest& request, ImportProgress& progress,
                                ImportJournal& journal) {
  ImportResult result;
  // The line the run's error came on, which ends what was read.
  qint64 failedLine = 0;
  // What progress shows: the line in work, the first one read and not yet done or else the last
  // one done, and the count of lines done. In blocks lines are done a block after they are read,
  // and a box of the run is about the line in work.
  std::deque<std::pair<qint64, QByteArray>> unfinished;
  qint64 lineShown = 0, linesDone = 0, doneShown = 0;
  // Lines that were a candidate's or a party's, whatever then came of them.
  qint64 linesAccepted = 0;
  const auto showLine = [&](const std::pair<qint64, QByteArray>& line) {
    if (line.first == lineShown) return;
    lineShown = line.first;
    progress.lineRead(line.second);
  };
  const auto showDone = [&] {
    if (linesDone == doneShown) return;
    doneShown = linesDone;
    progress.lineDone(linesDone, result.lines);
  };
  const auto done = [&](const LineRecord& line) {
    while (!unfinished.empty() && unfinished.front().first < line.number) unfinished.pop_front();
    if (line.fate == LineFate::Failed) {
      failedLine = line.number;
      if (!unfinished.empty()) showLine(unfinished.front());
      showDone();
    } else {
      linesDone = line.number;
      if (unfinished.size() > 1) {
        unfinished.pop_front();
        showLine(unfinished.front());
      } else if (!unfinished.empty()) {
        showLine(unfinished.front());
        unfinished.pop_front();
      }
    }
    if (line.fate == LineFate::Inserted) ++result.imported;
    if (line.fate == LineFate::Rewritten) ++result.rewritten;
    if (line.fate != LineFate::NotContributor && line.fate != LineFate::Failed) {
      ++linesAccepted;
      progress.merged(result.imported, result.rewritten);
    }
    journal.record(line);
  };
  std::unique_ptr<LineMerger> merger;
  if (request.bulk)
    merger = std::make_unique<BulkMerger>(module, request, done);
  else
    merger = std::make_unique<LineByLineMerger>(module, request, done);
  const auto end = [&](ImportOutcome outcome) {
    result.outcome = outcome;
    journal.ended(result);
    return result;
  };
  try {
    progress.started();

    if (!module.cdsCAM.active() && Empty(request.year)) {
      dialogs::ShowWarning("O Exercicio é Obrigatório!");
      return end(ImportOutcome::NoYear);
    }
    merger->prepare(request.year);

    result.lines = countLines(request.path);
    progress.counted(result.lines);
    result.unexpectedShape = UnreadableEncoding(request.path);

    // Other writers' turns at the table are waited for a second at a time, the window's events
    // running and a stop heard in between.
    const auto beginTransaction = [&] {
      while (!merger->begin()) {
        progress.waitingForTurn();
        if (progress.stopRequested()) throw StopRequested();
      }
    };
    int ncommit = 0;
    beginTransaction();
    qint64 linesGiven = 0;
    const auto committed = [&] {
      result.linesCommitted = linesGiven;
      result.importedCommitted = result.imported;
      result.rewrittenCommitted = result.rewritten;
      journal.committed();
    };

    // A line that cannot be read, or the file failing before it: the lines before it are done
    // first, so that the failure is recorded in its place.
    const auto failedOnNextLine = [&](const std::exception& e) {
      merger->flush();
      done({.number = linesGiven + 1,
            .fate = LineFate::Failed,
            .explanation = QString::fromUtf8(e.what())});
    };
    ReadAhead file(request.path, request.layout, module.VOQ_Exercicio);
    for (;;) {
      std::optional<ReadLine> Linha;
      try {
        Linha = file.next();
      } catch (const std::exception& e) {
        failedOnNextLine(e);
        throw;
      }
      if (!Linha) break;
      // Held until done, a block later in bulk: long lines are not held whole.
      unfinished.emplace_back(linesGiven + 1, Linha->bytes.left(kShownLineBytes));
      if (unfinished.size() == 1) showLine(unfinished.front());
      std::optional<LineValues> line;
      try {
        if (Linha->error) std::rethrow_exception(Linha->error);
        line = std::move(Linha->values);
      } catch (const ListIndexError& e) {
        const AppError told(e.message() +
                            QString(" (linha %1: %2 campos separados por ';', falta o campo %3)")
                                .arg(linesGiven + 1)
                                .arg(Linha->bytes.count(';') + 1)
                                .arg(e.index() + 1));
        failedOnNextLine(told);
        throw told;
      } catch (const std::exception& e) {
        failedOnNextLine(e);
        throw;
      }
      if (line) ++ncommit;
      merger->merge(++linesGiven, line);
      result.linesRead = linesGiven;
      if (ncommit == kLinesPerCommit && !request.dryRun) {
        ncommit = 0;
        merger->flush();
        journal.committing();
        merger->commit();
        // Told before the next transaction starts, which waits for other writers' turns and
        // may meet a lost server.
        committed();
        beginTransaction();
      }
      showDone();
      if (progress.stopRequested()) {
        // What was read is done before the run stops, so that every line read is recorded.
        merger->flush();
        throw StopRequested();
      }
    }
    merger->flush();
    showDone();
    if (request.dryRun) {
      module.Conexao.rollback();
      // The cache must not keep rows that were never stored.
      module.cdsCAM.close();
    } else {
      journal.committing();
      module.Conexao.commit();
      committed();
      // Rows written in blocks went round the cache.
      if (request.bulk && module.cdsCAM.active()) module.ReloadCAM();
    }
    progress.finished();
    if (result.unexpectedShape.isEmpty() && result.linesRead < result.lines)
      result.unexpectedShape = LinesShort(request.path, result.linesRead, result.lines);
    if (result.unexpectedShape.isEmpty() && result.linesRead > 0 && linesAccepted == 0)
      result.unexpectedShape = NoLineAccepted(request.path, request.layout, module.VOQ_Exercicio);
    // A dry run stored nothing, and a file that cannot have been meant this way is not told
    // as a plain success.
    dialogs::ShowInformation(
        (request.dryRun ? QStringLiteral("Simulação concluída: nada foi gravado.")
                        : QStringLiteral("CNPJ dos Candidatos/Partidos Importado!")) +
        (result.unexpectedShape.isEmpty() ? QString()
                                          : "\r\rAtenção: " + result.unexpectedShape + "."));
    return end(ImportOutcome::Imported);
  } catch (const StopRequested&) {
    progress.failed();
    if (module.Conexao.holdsTransaction()) RollBackRun(module, false);
    return end(ImportOutcome::Cancelled);
  } catch (const std::exception& e) {
    if (failedLine > 0) result.linesRead = failedLine;
    // A row left half filled must never reach the table with a later apply.
    module.cdsCAM.cancel();
    result.error = QString::fromUtf8(e.what());
    progress.failed();
    dialogs::ShowError("Erro ao importar os CNPJ dos Candidatos/Partidos Importado!\rErro: " +
                       result.error);
    if (module.Conexao.holdsTransaction()) RollBackRun(module, true);
    return end(ImportOutcome::Failed);
  }
}
