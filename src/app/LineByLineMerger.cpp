#include "app/LineByLineMerger.h"

#include <QScopeGuard>

#include "app/FittedLine.h"
#include "data/ContributorFields.h"
#include "data/UDM.h"
#include "import/UpdateDecision.h"

LineByLineMerger::LineByLineMerger(Tdm& module, const ImportRequest& request, Done done)
    : module_(module), request_(request), done_(std::move(done)), takenCode_(module.Conexao) {}

void LineByLineMerger::prepare(const QString& year) {
  if (!module_.cdsCAM.active()) module_.OpenCAM(year);
}

bool LineByLineMerger::begin() {
  return module_.Conexao.inTransaction() || module_.StartWriteTransaction();
}

void LineByLineMerger::merge(qint64 number, const std::optional<LineValues>& line) {
  LineRecord record{.number = number};
  if (line) {
    const FittedLine fitted = FitLine(*line, module_.cdsCAM.fields());
    TellStoredTexts(fitted, record);
    try {
      mergeLine(*line, fitted.CNPJ, record);
    } catch (const std::exception& e) {
      // No row came of it: nor the code nor the date the line was working with.
      done_({.number = number,
             .fate = LineFate::Failed,
             .CNPJ = record.CNPJ,
             .Nome = record.Nome,
             .changes = record.changes,
             .explanation = QString::fromUtf8(e.what())});
      throw;
    }
  }
  done_(record);
}

void LineByLineMerger::commit() {
  module_.Conexao.commit();
}

LineByLineMerger::Applied LineByLineMerger::postAndApply() {
  ClientDataSet& cds = module_.cdsCAM;
  cds.post();
  const RowId posted = cds.currentRowId();
  Applied applied;
  QString explanation;
  auto report = module_.dspCAM.UpdateError;
  module_.dspCAM.UpdateError = [&](DataSetProvider& sender, PendingChange& change,
                                   const std::exception& E, ChangeKind kind,
                                   ResolverResponse& response) {
    const bool own = change.row == posted;
    // Not the line's fault, so not the operator's business: the line gets another code.
    if (own && kind == ChangeKind::Insert && takenCode_.caused(E)) {
      applied.codeTaken = true;
      return;
    }
    if (own) explanation = QString::fromUtf8(E.what());
    if (own || request_.reportEveryRetry) report(sender, change, E, kind, response);
  };
  const auto restore = qScopeGuard([&] { module_.dspCAM.UpdateError = std::move(report); });
  module_.ApplyCAM();
  if (!cds.isPending(posted)) return applied;
  if (applied.codeTaken) {
    // Gone from the cache, so that it is never sent again under the taken code.
    cds.refuseChange(posted, ReconcileAction::Cancel);
  } else {
    applied.refusal = explanation;
  }
  return applied;
}

void LineByLineMerger::startInsert(const LineValues& line, qint64 number) {
  using namespace contributor;
  ClientDataSet& cds = module_.cdsCAM;
  cds.beginInsert();
  setLineValues(line, number);
  cds.setNull(COD_TOM_CAM);
}

void LineByLineMerger::setLineValues(const LineValues& line, qint64 number) {
  using namespace contributor;
  ClientDataSet& cds = module_.cdsCAM;
  cds.setText(TIPO_CAM, line.Tipo);
  cds.setText(CNPJ_CAM, line.CNPJ);
  cds.setText(NOME_CAM, line.Nome);
  cds.setValue(ANO_CAM, YearOf(line.Ano, number));
  cds.setText(NATJUR_CAM, line.NatJur);
  cds.setText(CNAE_CAM, line.Cnae);
  cds.setValue(DATACNPJ_CAM, DateOf(line.DataCNPJ, number));
}

std::optional<Tdm::StoredLine> LineByLineMerger::insertUnlessStored(const LineValues& line,
                                                                    LineRecord& record,
                                                                    bool& codeTaken) {
  using namespace contributor;
  ClientDataSet& cds = module_.cdsCAM;
  try {
    startInsert(line, record.number);
  } catch (const std::exception&) {
    // A value the row cannot take fails only where it would be stored, which the lookup tells.
    cds.cancel();
    return std::nullopt;
  }
  std::vector<FieldValue> row;
  for (int field = 0; field < int(cds.fields().size()); ++field) row.push_back(cds.value(field));
  Tdm::StoredLine found;
  try {
    found = module_.InsertUnlessStored(row);
  } catch (const std::exception& e) {
    cds.cancel();
    // A lost server ends the run. A refusal for the row's values is left for the statements
    // sent one by one, which tell it and keep the row pending as every refusal is kept.
    module_.Conexao.checkReachable();
    codeTaken = takenCode_.caused(e);
    return std::nullopt;
  }
  if (found.code) {
    cds.cancel();
    return found;
  }
  // Stored as an apply would have stored it: the cache holds the row as posted.
  cds.setInteger(COD_CAM, found.nextCode);
  cds.post();
  cds.acceptChange(cds.currentRowId());
  record.code = found.nextCode;
  record.fate = LineFate::Inserted;
  return found;
}

void LineByLineMerger::mergeLine(const LineValues& line, const QByteArray& CNPJ,
                                 LineRecord& record) {
  using namespace contributor;
  ClientDataSet& cds = module_.cdsCAM;
  // With nothing pending, which every apply would send again first, a new line's lookup and
  // insert travel together.
  bool codeTaken = false;
  std::optional<Tdm::StoredLine> stored;
  if (cds.changeCount() == 0) {
    stored = insertUnlessStored(line, record, codeTaken);
    if (stored && !stored->code) return;
  }
  // Looked up as it is stored, so a line imported again finds the row it stored the first time.
  // Everything a line does happens in the run's transaction, or not at all: once that is gone (a
  // lost server), the run ends instead of working on outside it.
  if (!stored && !codeTaken) stored = module_.LookUpLine(CNPJ);

  const auto settle = [&](const Applied& applied, LineFate fate) {
    record.fate = applied.refusal ? LineFate::Refused : fate;
    record.explanation = applied.refusal.value_or(QString());
  };
  if (codeTaken || !stored->code) {
    // The first code was taken already when the lookup and insert travelled together.
    for (int tries = codeTaken ? 2 : 1;; ++tries) {
      if (tries == 1) {
        record.code = stored->nextCode;
        module_.StampNextApplyWith(stored->serverClock);
      } else {
        record.code = module_.NextCode();
      }
      startInsert(line, record.number);
      cds.setInteger(COD_CAM, record.code);
      const Applied applied = postAndApply();
      if (!applied.codeTaken) return settle(applied, LineFate::Inserted);
      if (tries == TakenCode::kTries) throw TakenCode::givenUp(line.CNPJ, record.code);
    }
  }

  const Tdm::StoredLine& found = *stored;
  record.code = *found.code;
  if (!RewritesStoredRow(found.dataCNPJ, line.DataCNPJ)) {
    record.fate = LineFate::NotOlder;
    return;
  }
  if (!cds.locate("COD_CAM", *found.code)) {
    record.fate = LineFate::OtherYear;
    return;
  }
  record.replaced = found.dataCNPJ;
  cds.beginEdit();
  setLineValues(line, record.number);
  module_.StampNextApplyWith(found.serverClock);
  settle(postAndApply(), LineFate::Rewritten);
}
