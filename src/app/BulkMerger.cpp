#include "app/BulkMerger.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <system_error>

#include "common/AppError.h"
#include "common/Conversions.h"
#include "common/Dialogs.h"
#include "common/TrataErros.h"
#include "common/Win1252.h"
#include "data/ContributorFields.h"
#include "data/UDM.h"
#include "dataset/ClientDataSet.h"
#include "import/UpdateDecision.h"

namespace {

constexpr int kLinesPerFlush = 500;      // contributor lines decided together
constexpr qsizetype kQueueLimit = 5000;  // lines held, passed-over ones included
constexpr int kLookupKeys = 250;         // CNPJs one lookup asks for
constexpr int kRowsPerBlock = 40;        // keeps a block's text within what Firebird 2.5 takes

// Every column named, as the window's insert names them, so that no column's default applies.
const QString kInsertColumns = QStringLiteral(
    "COD_CAM, TIPO_CAM, CNPJ_CAM, NOME_CAM, ANO_CAM, COD_TOM_CAM, NATJUR_CAM, CNAE_CAM, "
    "DATACNPJ_CAM, LOGIN_INC_CAM, DTA_INC_CAM, LOGIN_ALT_CAM, DTA_ALT_CAM");
// 'NOW' is read again at every row, where CURRENT_TIMESTAMP would stand still for the block.
const QString kClock = QStringLiteral("CAST('NOW' AS TIMESTAMP)");

QString LookupSql() {
  QStringList places;
  for (int i = 0; i < kLookupKeys; ++i) places << QStringLiteral("?");
  return "SELECT COD_CAM, CNPJ_CAM, DATACNPJ_CAM, ANO_CAM FROM GR_CONTRIB_CAMPANHA "
         "WHERE CNPJ_CAM IN (" +
         places.join(", ") + ") " + kLowestCodeFirst;
}

// The statement that writes `rows` rows: each an insert or a rewrite as its K parameter says,
// or, for a block of new rows alone, each an insert, with no K to send and test.
// Each text is made once: it is long, and a block goes out every few dozen lines.
const QString& BlockSql(int rows, bool insertsOnly) {
  static std::array<std::array<QString, kRowsPerBlock + 1>, 2> texts;
  QString& text = texts.at(insertsOnly).at(rows);
  if (!text.isEmpty()) return text;
  QString parameters = QStringLiteral("L VARCHAR(30) CHARACTER SET WIN1252 = ?");
  QString body;
  for (int i = 0; i < rows; ++i) {
    if (!insertsOnly) parameters += QStringLiteral(", K%1 SMALLINT = ?").arg(i);
    parameters += QStringLiteral(
                      ", C%1 INTEGER = ?, T%1 VARCHAR(20) CHARACTER SET WIN1252 = ?, J%1 "
                      "VARCHAR(20) CHARACTER SET WIN1252 = ?, N%1 VARCHAR(250) CHARACTER SET "
                      "WIN1252 = ?, A%1 INTEGER = ?, NJ%1 VARCHAR(6) CHARACTER SET WIN1252 = ?, "
                      "CN%1 VARCHAR(10) CHARACTER SET WIN1252 = ?, D%1 TIMESTAMP = ?")
                      .arg(i);
    const QString insert = QStringLiteral(
                               "INSERT INTO GR_CONTRIB_CAMPANHA (%2) VALUES (:C%1, :T%1, :J%1, "
                               ":N%1, :A%1, NULL, :NJ%1, :CN%1, :D%1, :L, %3, NULL, NULL);\n")
                               .arg(i)
                               .arg(kInsertColumns, kClock);
    if (insertsOnly) {
      body += insert;
      continue;
    }
    body += QStringLiteral("IF (K%1 = 1) THEN ").arg(i) + insert +
            QStringLiteral(
                "ELSE UPDATE GR_CONTRIB_CAMPANHA SET TIPO_CAM = :T%1, CNPJ_CAM = :J%1, "
                "NOME_CAM = :N%1, ANO_CAM = :A%1, NATJUR_CAM = :NJ%1, CNAE_CAM = :CN%1, "
                "DATACNPJ_CAM = :D%1, LOGIN_ALT_CAM = :L, DTA_ALT_CAM = %2 WHERE COD_CAM = :C%1;\n")
                .arg(i)
                .arg(kClock);
  }
  text = "EXECUTE BLOCK (" + parameters + ")\nAS\nBEGIN\n" + body + "END";
  return text;
}

const QString kInsertSql = "INSERT INTO GR_CONTRIB_CAMPANHA (" + kInsertColumns +
                           ") VALUES (?, ?, ?, ?, ?, NULL, ?, ?, ?, ?, " + kClock + ", NULL, NULL)";
const QString kUpdateSql =
    "UPDATE GR_CONTRIB_CAMPANHA SET TIPO_CAM = ?, CNPJ_CAM = ?, NOME_CAM = ?, ANO_CAM = ?, "
    "NATJUR_CAM = ?, CNAE_CAM = ?, DATACNPJ_CAM = ?, LOGIN_ALT_CAM = ?, DTA_ALT_CAM = " +
    kClock + " WHERE COD_CAM = ?";

// Text compared as SQL compares it: trailing blanks do not count.
QByteArray WithoutTrailingBlanks(QByteArray text) {
  while (text.endsWith(' ')) text.chop(1);
  return text;
}

}  // namespace

BulkMerger::BulkMerger(Tdm& module, const ImportRequest& request, Done done)
    : module_(module),
      request_(request),
      done_([this, done = std::move(done)](const LineRecord& line) {
        lastDone_ = line.number;
        done(line);
      }),
      fields_(ContributorFields(false)),
      takenCode_(module.Conexao) {}

void BulkMerger::prepare(const QString& year) {
  if (request_.keepCache && !module_.cdsCAM.active()) module_.OpenCAM(year);
  // An open cache keeps the year a run works on, as it does line by line.
  year_ = StrToInt(module_.cdsCAM.active() ? module_.camYear() : year);
  login_ = std::get<QByteArray>(
      FitToField(fields_[contributor::LOGIN_INC_CAM], win1252::encode(module_.VOQ_Usuario)));
}

bool BulkMerger::begin() {
  if (!module_.StartWriteTransaction()) return false;
  // Nobody else writes to the table until the next commit: the codes go on from this one.
  nextCode_ = module_.NextCode();
  // Others may have written since the last commit; what the run knows is asked again.
  known_.clear();
  return true;
}

void BulkMerger::merge(qint64 number, const std::optional<LineValues>& line) {
  Queued& queued = queue_.emplace_back(Queued{.number = number});
  if (line) {
    queued.line = {FitLine(*line, fields_), line->Ano, line->DataCNPJ};
    ++queuedLines_;
  }
  if (queuedLines_ >= kLinesPerFlush || qsizetype(queue_.size()) >= kQueueLimit) flush();
}

void BulkMerger::flush() {
  if (queue_.empty()) return;
  try {
    flushQueue();
  } catch (const std::exception& e) {
    abandonInFlight();
    // Whatever ended the run (a value, a lost server, a code never free), it came on the first
    // line not yet done; the held lines after it count as never read, as in a run line by line.
    const auto failed = std::find_if(queue_.begin(), queue_.end(), [&](const Queued& queued) {
      return queued.number > lastDone_;
    });
    if (failed != queue_.end()) recordFailure(*failed, e);
    queue_.clear();
    queuedLines_ = 0;
    throw;
  }
  queue_.clear();
  queuedLines_ = 0;
}

void BulkMerger::flushQueue() {
  lookUp();
  Block block = blockFrom(0);
  for (std::size_t next = 0; next < queue_.size();) {
    std::optional<Decision> decision;
    try {
      decision = decide(queue_[next]);
    } catch (const std::exception&) {
      // A refusal of the block in flight changes what the lines after it decide.
      if (!settled(block)) {
        next = block.first;
        block = blockFrom(next);
        continue;
      }
      // The lines before it count as done, and are undone with it when the run rolls back.
      for (const Decision& before : block.decisions) done_(before.record);
      throw;
    }
    apply(*decision, &block.undo);
    if (decision->write) {
      ++block.writes;
      if (decision->write->insert) ++block.inserts;
    }
    block.decisions.push_back(std::move(*decision));
    ++next;
    if (block.writes == kRowsPerBlock || next == queue_.size()) {
      // Either way the lines from `next` on start a new block: a refusal took back this one.
      if (!sent(block)) next = block.first;
      block = blockFrom(next);
    }
  }
  settled(block);
}

void BulkMerger::commit() {
  flush();
  // A hard commit ends the reservation, so that other writers take their turn.
  module_.Conexao.commit();
}

QByteArray BulkMerger::keyOf(const Queued::Values& line) {
  return WithoutTrailingBlanks(line.text.CNPJ);
}

void BulkMerger::lookUp() {
  QList<QByteArray> keys;
  QSet<QByteArray> asked;
  for (const Queued& queued : queue_) {
    if (!queued.line) continue;
    const QByteArray key = keyOf(*queued.line);
    if (!known_.contains(key) && !asked.contains(key)) {
      asked.insert(key);
      keys << key;
    }
  }
  fb::Transaction& run = module_.Conexao.explicitTransaction();
  fb::Statement& lookup = module_.Conexao.prepared(LookupSql());
  for (qsizetype first = 0; first < keys.size(); first += kLookupKeys) {
    const QList<QByteArray> chunk = keys.mid(first, kLookupKeys);
    // Places past the chunk ask again for its first CNPJ.
    for (int i = 0; i < kLookupKeys; ++i) lookup.setBytes(i, chunk.value(i, chunk.front()));
    lookup.open(run);
    while (lookup.fetch()) {
      // The first row of a CNPJ is the one the line-by-line lookup takes.
      const QByteArray key = WithoutTrailingBlanks(lookup.bytes(1));
      if (known_.contains(key)) continue;
      const auto code = static_cast<qint32>(lookup.integer(0));
      known_.insert(
          key, Stored{code, lookup.timestamp(2),
                      writtenByRun(code) || (!lookup.isNull(3) && lookup.integer(3) == year_)});
    }
    lookup.close();
    for (const QByteArray& key : chunk)
      if (!known_.contains(key)) known_.insert(key, std::nullopt);
  }
}

BulkMerger::Decision BulkMerger::decide(const Queued& queued) const {
  Decision decision{.queued = &queued, .record = {.number = queued.number}};
  if (!queued.line) return decision;
  const Queued::Values& line = *queued.line;
  LineRecord& record = decision.record;
  TellStoredTexts(line.text, record);
  decision.key = keyOf(line);
  const std::optional<Stored> stored = known_.value(decision.key);
  if (stored) {
    record.code = stored->code;
    if (!RewritesStoredRow(stored->date, line.DataCNPJ)) {
      record.fate = LineFate::NotOlder;
      return decision;
    }
    if (!stored->rewritable) {
      record.fate = LineFate::OtherYear;
      return decision;
    }
    record.replaced = stored->date;
  }
  // Converted in the order the write path sets the columns, so the same value fails first.
  Write write{.insert = !stored, .code = stored ? stored->code : nextCode_};
  write.tipo = line.text.Tipo;
  write.cnpj = line.text.CNPJ;
  write.nome = line.text.Nome;
  write.ano = YearOf(line.Ano, queued.number);
  write.natjur = line.text.NatJur;
  write.cnae = line.text.Cnae;
  write.date = DateOf(line.DataCNPJ, queued.number);
  record.code = write.code;
  record.fate = write.insert ? LineFate::Inserted : LineFate::Rewritten;
  decision.after = Stored{write.code, write.date, true};
  decision.write = write;
  return decision;
}

void BulkMerger::apply(const Decision& decision, Undo* undo) {
  if (!decision.after) return;
  if (undo) undo->known.emplace_back(decision.key, known_.value(decision.key));
  known_.insert(decision.key, decision.after);
  if (decision.write->insert) ++nextCode_;
}

void BulkMerger::undo(const Undo& undo) {
  for (auto it = undo.known.rbegin(); it != undo.known.rend(); ++it)
    known_.insert(it->first, it->second);
  nextCode_ = undo.nextCode;
}

BulkMerger::Block BulkMerger::blockFrom(std::size_t first) const {
  return {.first = first, .undo = {{}, nextCode_}};
}

bool BulkMerger::sent(Block& block) {
  // The block before is told first: telling may show a box, whose events must not reach the
  // connection while the side thread uses it.
  if (!settled(block)) return false;
  fb::Statement* statement =
      block.writes > 0 ? preparedBlock(block.writes, block.inserts == block.writes) : nullptr;
  if (block.writes > 0 && !statement) {
    undo(block.undo);
    sendOneByOne(block.decisions);
    return true;
  }
  inFlight_ = std::move(block);
  if (!statement) return true;
  try {
    sender_.start([this, statement] {
      return sentInOne(*statement, *inFlight_, inFlight_->inserts == inFlight_->writes);
    });
  } catch (const std::system_error& e) {
    // Nothing was sent, and nothing is to be waited for: the block's first line fails the run.
    throw AppError("Não foi possível iniciar a gravação em bloco (" +
                   QString::fromLocal8Bit(e.what()) + ").");
  }
  inFlight_->sending = true;
  return true;
}

bool BulkMerger::settled(Block& following) {
  if (!inFlight_) return true;
  bool accepted = true;
  if (inFlight_->sending) {
    try {
      accepted = sender_.wait();
    } catch (...) {
      inFlight_.reset();
      throw;
    }
  }
  Block block = std::move(*inFlight_);
  inFlight_.reset();
  if (accepted) {
    storedAll(block);
    return true;
  }
  undo(following.undo);
  undo(block.undo);
  sendOneByOne(block.decisions);
  return false;
}

void BulkMerger::abandonInFlight() {
  if (!inFlight_) return;
  if (inFlight_->sending) {
    try {
      sender_.wait();
    } catch (const std::exception&) {
      // The run has failed already; this is the same server's answer.
    }
  }
  inFlight_.reset();
}

fb::Statement* BulkMerger::preparedBlock(int rows, bool insertsOnly) {
  if (!blocksTaken_) return nullptr;
  try {
    return &module_.Conexao.prepared(BlockSql(rows, insertsOnly));
  } catch (const std::exception& e) {
    // A lost server ends the run. A server that cannot take the block (none before Firebird
    // 2.0, or lower limits) would refuse every one alike: the rest goes one row at a time.
    module_.Conexao.checkReachable();
    blocksTaken_ = false;
    dialogs::ShowWarning(
        "O servidor não aceitou gravar as linhas em bloco; a importação segue uma linha de cada "
        "vez.\r" +
        QString::fromUtf8(e.what()));
    return nullptr;
  }
}

bool BulkMerger::sentInOne(fb::Statement& statement, const Block& block, bool insertsOnly) {
  try {
    int place = 0;
    statement.setBytes(place++, login_);
    for (const Decision& decision : block.decisions) {
      if (!decision.write) continue;
      const Write& write = *decision.write;
      if (!insertsOnly) statement.setInteger(place++, write.insert ? 1 : 0);
      statement.setInteger(place++, write.code);
      place = bindColumns(statement, place, write);
    }
    statement.execute(module_.Conexao.explicitTransaction());
    return true;
  } catch (const std::exception&) {
    // A lost server ends the run; anything else is a row the database refused.
    module_.Conexao.checkReachable();
    return false;
  }
}

void BulkMerger::stored(const Decision& decision) {
  if (const std::optional<Write>& write = decision.write) {
    if (write->insert) {
      // Mostly the code after the last one: the last range grows.
      const auto after = rangeAfter(write->code);
      if (after != insertedCodes_.begin() && std::prev(after)->second + 1 == write->code)
        std::prev(after)->second = write->code;
      else
        insertedCodes_.insert(after, {write->code, write->code});
    } else if (write->ano != year_) {
      rewrittenElsewhere_.insert(write->code);
    }
  }
  done_(decision.record);
}

void BulkMerger::storedAll(const Block& block) {
  for (const Decision& decision : block.decisions) stored(decision);
}

std::vector<std::pair<qint32, qint32>>::iterator BulkMerger::rangeAfter(qint32 code) {
  return std::upper_bound(
      insertedCodes_.begin(), insertedCodes_.end(), code,
      [](qint32 code, const std::pair<qint32, qint32>& range) { return code < range.first; });
}

bool BulkMerger::writtenByRun(qint32 code) {
  const auto after = rangeAfter(code);
  return (after != insertedCodes_.begin() && code <= std::prev(after)->second) ||
         rewrittenElsewhere_.contains(code);
}

void BulkMerger::sendOneByOne(const std::vector<Decision>& refused) {
  for (const Decision& earlier : refused) {
    // Decided again: an earlier line's row may be the one refused.
    Decision decision = decide(*earlier.queued);
    if (decision.write) {
      if (const std::optional<QString> refusal = sendWithFreeCode(decision)) {
        decision.record.fate = LineFate::Refused;
        decision.record.explanation = *refusal;
        Tratar_Erro(*refusal);
        done_(decision.record);
        continue;
      }
    }
    apply(decision, nullptr);
    stored(decision);
  }
}

std::optional<QString> BulkMerger::sendWithFreeCode(Decision& decision) {
  for (int tries = 1;; ++tries) {
    try {
      send(*decision.write);
      return std::nullopt;
    } catch (const std::exception& e) {
      // A lost server ends the run; anything else is the database's answer.
      module_.Conexao.checkReachable();
      if (!decision.write->insert || !takenCode_.caused(e)) return QString::fromUtf8(e.what());
    }
    if (tries == TakenCode::kTries)
      throw TakenCode::givenUp(decision.record.CNPJ, decision.write->code);
    nextCode_ = module_.NextCode();
    decision = decide(*decision.queued);
  }
}

void BulkMerger::send(const Write& write) {
  fb::Statement& statement = module_.Conexao.prepared(write.insert ? kInsertSql : kUpdateSql);
  int place = 0;
  if (write.insert) statement.setInteger(place++, write.code);
  place = bindColumns(statement, place, write);
  statement.setBytes(place++, login_);
  if (!write.insert) statement.setInteger(place++, write.code);
  statement.execute(module_.Conexao.explicitTransaction());
}

int BulkMerger::bindColumns(fb::Statement& statement, int place, const Write& write) {
  statement.setBytes(place++, write.tipo);
  statement.setBytes(place++, write.cnpj);
  statement.setBytes(place++, write.nome);
  statement.setInteger(place++, write.ano);
  statement.setBytes(place++, write.natjur);
  statement.setBytes(place++, write.cnae);
  statement.setTimestamp(place++, write.date);
  return place;
}

void BulkMerger::recordFailure(const Queued& queued, const std::exception& error) {
  LineRecord record{.number = queued.number, .fate = LineFate::Failed};
  if (queued.line) TellStoredTexts(queued.line->text, record);
  record.explanation = QString::fromUtf8(error.what());
  done_(record);
}
