#include "app/LineByLineMerger.h"

#include <QScopeGuard>

#include "common/Win1252.h"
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
    record.CNPJ = line->CNPJ;
    record.Nome = line->Nome;
    try {
      mergeLine(*line, record);
    } catch (const std::exception& e) {
      // No row came of it: nor the code nor the date the line was working with.
      done_({.number = number,
             .fate = LineFate::Failed,
             .CNPJ = line->CNPJ,
             .Nome = line->Nome,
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

void LineByLineMerger::mergeLine(const LineValues& line, LineRecord& record) {
  using namespace contributor;
  ClientDataSet& cds = module_.cdsCAM;
  // Looked up as it would be stored (cut at a NUL and to the column's width), so a line
  // imported again finds the row it stored the first time. Everything a line does happens in the
  // run's transaction, or not at all: once that is gone (a lost server), the run ends instead of
  // working on outside it.
  const Tdm::StoredLine found = module_.LookUpLine(
      std::get<QByteArray>(FitToField(cds.fields()[CNPJ_CAM], win1252::encode(line.CNPJ))));

  const auto setLineValues = [&] {
    cds.setText(TIPO_CAM, line.Tipo);
    cds.setText(CNPJ_CAM, line.CNPJ);
    cds.setText(NOME_CAM, line.Nome);
    cds.setText(ANO_CAM, line.Ano);
  };
  const auto settle = [&](const Applied& applied, LineFate fate) {
    record.fate = applied.refusal ? LineFate::Refused : fate;
    record.explanation = applied.refusal.value_or(QString());
  };
  if (!found.code) {
    for (int tries = 1;; ++tries) {
      if (tries == 1) {
        record.code = found.nextCode;
        module_.StampNextApplyWith(found.serverClock);
      } else {
        record.code = module_.NextCode();
      }
      cds.beginInsert();
      cds.setInteger(COD_CAM, record.code);
      setLineValues();
      cds.setNull(COD_TOM_CAM);
      cds.setText(NATJUR_CAM, line.NatJur);
      cds.setText(CNAE_CAM, line.Cnae);
      cds.setText(DATACNPJ_CAM, line.DataCNPJ);
      const Applied applied = postAndApply();
      if (!applied.codeTaken) return settle(applied, LineFate::Inserted);
      if (tries == TakenCode::kTries) throw TakenCode::givenUp(line.CNPJ, record.code);
    }
  }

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
  setLineValues();
  cds.setText(NATJUR_CAM, line.NatJur);
  cds.setText(CNAE_CAM, line.Cnae);
  cds.setText(DATACNPJ_CAM, line.DataCNPJ);
  module_.StampNextApplyWith(found.serverClock);
  settle(postAndApply(), LineFate::Rewritten);
}
