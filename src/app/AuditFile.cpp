/*
 * Writes one import run's audit trail as a semicolon-separated UTF-8 CSV: the head and a blank end
 * time first, then one row per campaign line, then the closing counts. Outside a dry run, record
 * only holds lines, folding consecutive non-contributor lines into ranges. On a seekable output,
 * committing writes the held rows ahead of the commit and remembers where they began. committed
 * forgets that mark; ended cuts back to it when the commit never came and writes those rows again
 * as undone. Every write goes through write(), which stops everything after the first failure and
 * reports it once.
 */
#include "app/AuditFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cstdio>

#include "app/FittedLine.h"
#include "common/Clock.h"
#include "common/Win1252.h"
#include "data/ContributorFields.h"
#include "data/UDM.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#endif

namespace {

// Also sizes the head's blank end-time field: this format yields 19 characters, exactly the 19
// spaces reserved, so the later overwrite fits.
const QString kTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");
const QString kNewline = QStringLiteral("\r\n");

// An invalid moment, such as a line with no replaced date, gives an empty field.
QString Time(const QDateTime& moment) {
  return moment.isValid() ? moment.toString(kTimeFormat) : QString();
}

// One field as a spreadsheet reads it back: quoted when it holds the separator, a quote or a
// line break, and never starting as a formula would.
QString Field(QString text) {
  // The apostrophe goes on before quoting, so "=a;b" becomes "'=a;b" and then, holding ';',
  // "\"'=a;b\"".
  if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front())) text.prepend(u'\'');
  // Embedded quotes are doubled inside the surrounding quotes, so a"b is written as "a""b".
  if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
    return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
  return text;
}

QString Row(const QStringList& fields) {
  QStringList escaped;
  for (const QString& field : fields) escaped << Field(field);
  return escaped.join(u';') + kNewline;
}

QString FateText(LineFate fate) {
  switch (fate) {
    case LineFate::Inserted:
      return QStringLiteral("inserida");
    case LineFate::Rewritten:
      return QStringLiteral("reescrita");
    case LineFate::NotOlder:
      return QStringLiteral("mantida: a data gravada não é mais antiga");
    case LineFate::OtherYear:
      return QStringLiteral("mantida: o CNPJ está gravado em outro exercício");
    case LineFate::Refused:
      return QStringLiteral("recusada pelo banco");
    case LineFate::NotContributor:
      return QStringLiteral("não é linha de contribuinte");
    case LineFate::Failed:
      return QStringLiteral("erro que parou a importação");
  }
  return {};
}

QString EndText(const ImportResult& result, bool dryRun) {
  switch (result.outcome) {
    case ImportOutcome::Imported:
      return dryRun ? QStringLiteral("simulação concluída: nada foi gravado")
                    : QStringLiteral("importado");
    case ImportOutcome::Failed:
      return "falhou: " + result.error;
    case ImportOutcome::NoYear:
      return QStringLiteral("não iniciado: O Exercicio é Obrigatório!");
    case ImportOutcome::Cancelled:
      return QStringLiteral("interrompido");
  }
  return {};
}

// Whether written text can be written over: not on a pipe, nor in a file opened for appending
// (">>"), where every write lands at the end wherever the file was sought to.
bool CanWriteOver(QIODevice& out) {
  // A pipe or terminal cannot seek back, so no end time is filled in and no rows are written ahead
  // of a commit.
  if (out.isSequential()) return false;
#ifndef _WIN32
  // The open file's flags are read, so standard output redirected with ">>" is treated like a
  // pipe; on Windows only the sequential check applies.
  if (auto* file = qobject_cast<QFile*>(&out); file && file->handle() >= 0)
    return (fcntl(file->handle(), F_GETFL) & O_APPEND) == 0;
#endif
  return true;
}

// Drops what was written from size on, and goes on writing there.
bool TruncateTo(QIODevice& out, qint64 size) {
  // Only QFile and QBuffer can be cut back; for any other device this returns false, and ended()
  // reports that as a write failure.
  if (auto* file = qobject_cast<QFile*>(&out)) {
    if (!file->resize(size)) return false;
  } else if (auto* buffer = qobject_cast<QBuffer*>(&out)) {
    buffer->buffer().truncate(size);
  } else {
    return false;
  }
  // The seek puts the next write at the cut point instead of at the old, longer end.
  return out.seek(size);
}

QString FileNameFor(const QDateTime& start, int attempt) {
  const QString stem = "importacao-" + start.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  // The first attempt has no suffix; the third gets "-3" before ".csv".
  return attempt == 1 ? stem + ".csv" : stem + '-' + QString::number(attempt) + ".csv";
}

}  // namespace

AuditHead AuditHeadFor(const Tdm& module, const ImportRequest& request, const QString& mode) {
  AuditHead head;
  head.file = QDir::toNativeSeparators(QFileInfo(request.path).absoluteFilePath());
  head.layout = request.layout;
  // A run works on the year its cache was opened for, which only a closed cache takes anew.
  head.year = module.cdsCAM.active() ? module.camYear() : request.year;
  // The operator's login is encoded, fitted to the LOGIN_INC_CAM column and decoded back, so the
  // head shows the login as the rows' stamps keep it.
  head.login =
      win1252::decode(FitText("Login", ContributorFields(false)[contributor::LOGIN_INC_CAM],
                              module.VOQ_Usuario, head.loginChanges));
  head.workstation = QSysInfo::machineHostName();
  head.database = module.Conexao.params.database;
  head.mode = mode;
  head.dryRun = request.dryRun;
  // This start time also names the file in createIn, through FileNameFor.
  head.start = Now();
  return head;
}

AuditFile::AuditFile(std::unique_ptr<QIODevice> out, const AuditHead& head,
                     std::function<void(const QString&)> onFailure)
    : out_(std::move(out)), head_(head), onFailure_(std::move(onFailure)) {
  // The byte order mark lets a spreadsheet detect UTF-8.
  QString text = QStringLiteral("\uFEFF");
  text += Row({head_.dryRun ? "Simulação de importação de CNPJ de campanha (nada foi gravado)"
                            : "Importação de CNPJ de campanha"});
  text += Row({"Arquivo", head_.file});
  text += Row({"Leiaute", head_.layout == ImportLayout::Delimited ? "CSV" : "TXT"});
  text += Row({"Exercício", head_.year});
  text += Row(QStringList{"Login", head_.login} + head_.loginChanges);
  text += Row({"Estação", head_.workstation});
  text += Row({"Banco de dados", head_.database});
  text += Row({"Modo", head_.mode});
  text += Row({"Início", Time(head_.start)});
  // Written bare, without Row, so the end time can follow on the same line once it is known.
  text += QStringLiteral("Término;");
  write(text);
  // Filled in at the end where the file can seek back to it; blank until then, so a run that
  // never ended shows none.
  if (CanWriteOver(*out_)) endFieldOffset_ = out_->pos();
  // The two line breaks leave an empty line between the head and the column titles.
  write(QString(kTimeFormat.size(), u' ') + kNewline + kNewline);
  write(Row({"Linha", "CNPJ", "Nome", "Resultado", "Código", "Data substituída", "Explicação",
             "Ajustes ao gravar"}));
}

AuditFile::~AuditFile() = default;

std::unique_ptr<AuditFile> AuditFile::createIn(const QString& folder, const AuditHead& head,
                                               std::function<void(const QString&)> onFailure,
                                               QString* error) {
  if (!QDir().mkpath(folder)) {
    *error = "não foi possível criar a pasta " + QDir::toNativeSeparators(folder);
    return nullptr;
  }
  // Two runs started in the same second get files of their own.
  for (int attempt = 1;; ++attempt) {
    auto file = std::make_unique<QFile>(QDir(folder).filePath(FileNameFor(head.start, attempt)));
    // NewOnly refuses an existing file, so a name already taken moves on to the next attempt.
    if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
      return std::make_unique<AuditFile>(std::move(file), head, std::move(onFailure));
    // A failed open of a file that does not exist is some other error, so there is no retry; after
    // 100 taken names it gives up too.
    if (!file->exists() || attempt == 100) {
      *error = QDir::toNativeSeparators(file->fileName()) + ": " + file->errorString();
      return nullptr;
    }
  }
}

std::unique_ptr<AuditFile> AuditFile::createAt(const QString& path, const AuditHead& head,
                                               std::function<void(const QString&)> onFailure,
                                               QString* error) {
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    *error = QDir::toNativeSeparators(path) + ": " + file->errorString();
    return nullptr;
  }
  return std::make_unique<AuditFile>(std::move(file), head, std::move(onFailure));
}

std::unique_ptr<AuditFile> AuditFile::toStandardOutput(
    const AuditHead& head, std::function<void(const QString&)> onFailure) {
#ifdef _WIN32
  // Its lines already end in CR LF; in text mode Windows would add a second CR.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  auto out = std::make_unique<QFile>();
  // The QFile wraps C's stdout, so flush() and the QFile casts work on it; its file name is empty,
  // which makes path() return empty.
  out->open(stdout, QIODevice::WriteOnly);
  return std::make_unique<AuditFile>(std::move(out), head, std::move(onFailure));
}

QString AuditFile::path() const {
  const auto* file = qobject_cast<const QFile*>(out_.get());
  return file && !file->fileName().isEmpty() ? QFileInfo(*file).absoluteFilePath() : QString();
}

void AuditFile::record(const LineRecord& line) {
  lastRecorded_ = line.number;
  if (head_.dryRun) {
    writeRow(line, false);
    return;
  }
  if (line.fate == LineFate::NotContributor && !held_.empty()) {
    if (auto* range = std::get_if<PassedOver>(&held_.back());
        range && range->last + 1 == line.number) {
      range->last = line.number;
      return;
    }
  }
  if (line.fate == LineFate::NotContributor)
    held_.emplace_back(PassedOver{line.number, line.number});
  else
    held_.emplace_back(line);
}

void AuditFile::committing() {
  // Set even when nothing can be written ahead, so abandoned() can still say that a commit was in
  // progress.
  committingThrough_ = lastRecorded_;
  if (failed_ || !CanWriteOver(*out_)) return;
  // The copy, position and counts let ended() cut these rows back out and count them again if the
  // commit fails.
  ahead_ = held_;
  aheadFrom_ = out_->pos();
  countsBeforeAhead_ = counts_;
  // Written and flushed before the commit, so a program that dies during it still has a row for
  // every line it may have stored.
  writeHeld(false);
  flush();
}

void AuditFile::committed() {
  committedThrough_ = lastRecorded_;
  committingThrough_ = -1;
  ahead_.clear();
  aheadFrom_ = -1;
  // After committing, held_ is already empty on a seekable file; on a pipe the committed rows are
  // written only now.
  writeHeld(false);
  flush();
}

void AuditFile::ended(const ImportResult& result) {
  // In a real run, any outcome other than Imported means the server undid whatever no commit
  // stored.
  const bool undone = result.outcome != ImportOutcome::Imported && !head_.dryRun;
  // A mark still set means committing wrote rows but committed never followed.
  if (aheadFrom_ >= 0 && !failed_) {
    // The commit they were written for did not happen: they go again, as undone.
    if (!TruncateTo(*out_, aheadFrom_)) fail(out_->errorString());
    held_.insert(held_.begin(), ahead_.begin(), ahead_.end());
    // The counts go back to what they were, so the rows written again are not counted twice.
    counts_ = countsBeforeAhead_;
  }
  writeHeld(undone);
  writeEnd(EndText(result, head_.dryRun),
           {{"Linhas do arquivo", QString::number(result.lines)},
            {"Linhas lidas", QString::number(result.linesRead)},
            {"Importados", QString::number(result.imported)},
            {"Alterados", QString::number(result.rewritten)}},
           undone ? result.linesCommitted : -1);
}

void AuditFile::abandoned() {
  // The server undoes what no commit stored. Rows written ahead of a commit in progress stay as
  // they are, and the end says that it may not have been made.
  writeHeld(!head_.dryRun);
  QString situation = head_.dryRun
                          ? QStringLiteral("simulação encerrada a pedido: nada foi gravado")
                          : QStringLiteral("encerrado a pedido, sem esperar o fim da linha");
  if (committingThrough_ >= 0) {
    situation += QString(
                     ", durante o commit das linhas até a %1, que o servidor pode ter feito ou "
                     "desfeito")
                     .arg(committingThrough_);
  }
  writeEnd(situation, {}, head_.dryRun ? -1 : committedThrough_);
}

void AuditFile::writeEnd(const QString& situation, const QList<QStringList>& runCounts,
                         qint64 linesCommitted) {
  // Taken once, so the end rows and the head's reserved field show the same time.
  const QString end = Time(Now());
  QString text = kNewline;
  text += Row({"Situação", situation});
  text += Row({"Término", end});
  for (const QStringList& count : runCounts) text += Row(count);
  text += Row({"Mantidos", QString::number(counts_.passedOver)});
  text += Row({"Recusados pelo banco", QString::number(counts_.refused)});
  text += Row({"Não são linhas de contribuinte", QString::number(counts_.notContributor)});
  text += Row({"Linhas com textos ajustados ao gravar", QString::number(counts_.changed)});
  if (linesCommitted >= 0) {
    text += Row({"Linhas gravadas até o último commit", QString::number(linesCommitted)});
    text += Row({"Linhas desfeitas", QString::number(counts_.undone)});
  }
  write(text);
  if (endFieldOffset_ >= 0 && !failed_) {
    const qint64 tail = out_->pos();
    // After overwriting the reserved spaces, the position returns to the tail so that the file's
    // end is unchanged.
    if (!out_->seek(endFieldOffset_)) fail(out_->errorString());
    write(end);
    if (!failed_ && !out_->seek(tail)) fail(out_->errorString());
  }
  flush();
}

void AuditFile::writeHeld(bool undone) {
  for (const Held& held : held_) {
    if (const auto* line = std::get_if<LineRecord>(&held)) {
      writeRow(*line, undone);
      continue;
    }
    const auto& range = std::get<PassedOver>(held);
    // Each range expands into one row per line number, built from the number alone.
    for (qint64 number = range.first; number <= range.last; ++number)
      writeRow(LineRecord{.number = number}, undone);
  }
  held_.clear();
}

void AuditFile::writeRow(const LineRecord& line, bool undone) {
  QString result = FateText(line.fate);
  QString explanation = line.explanation;
  // An undone row is shown as "desfeita" and keeps its original result in Explicação: an insert
  // with no explanation gets "inserida" there.
  if (undone) {
    explanation = explanation.isEmpty() ? result : result + ": " + explanation;
    result = QStringLiteral("desfeita");
    ++counts_.undone;
  }
  // Tallied by the line's original fate, so undone rows still count as refused, kept or not a
  // contributor.
  if (line.fate == LineFate::Refused) ++counts_.refused;
  if (line.fate == LineFate::NotOlder || line.fate == LineFate::OtherYear) ++counts_.passedOver;
  if (line.fate == LineFate::NotContributor) ++counts_.notContributor;
  if (!line.changes.isEmpty()) ++counts_.changed;
  write(Row({QString::number(line.number), line.CNPJ, line.Nome, result,
             line.code ? QString::number(line.code) : QString(), Time(line.replaced), explanation,
             line.changes.join(", ")}));
}

void AuditFile::write(const QString& text) {
  if (failed_) return;
  const QByteArray bytes = text.toUtf8();
  // A short write counts as a failure, and from then on nothing more is written.
  if (out_->write(bytes) != bytes.size()) fail(out_->errorString());
}

void AuditFile::flush() {
  // What is written by each commit survives the program.
  if (auto* file = qobject_cast<QFile*>(out_.get()); file && !failed_ && !file->flush())
    fail(file->errorString());
}

void AuditFile::fail(const QString& reason) {
  // Later failures are not reported again, so onFailure runs at most once.
  if (failed_) return;
  failed_ = true;
  if (onFailure_) onFailure_(reason);
}
