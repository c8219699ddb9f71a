#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <vector>

#include "app/FittedLine.h"
#include "app/ImportRun.h"
#include "app/LineMerger.h"
#include "common/SideThread.h"
#include "data/TakenCode.h"
#include "dataset/FieldDef.h"

class Tdm;
namespace fb {
class Statement;
}

// The same decisions and rows as LineByLineMerger, with a fraction of the round trips: the
// lookups of a few hundred lines in one statement, the codes counted on from one read, and the
// inserts and rewrites sent forty to an EXECUTE BLOCK, each row stamped with the server's clock
// as it is written.
//
// The codes can be counted on because each of the run's transactions reserves the table, from
// one commit to the next: other workstations read the table meanwhile, and their writes to it
// wait for the next commit, when they take their turn.
//
// A block goes to the server on a side thread while the next one is decided, and is known
// taken, and its lines told, before the next one goes. One the database refuses is undone by the
// server as a whole; its lines are then sent again one at a time, so each refusal is reported and
// recorded for its own line, as the line-by-line run does (but a refused row is not offered again
// with later lines), and the lines decided after it are decided again.
class BulkMerger : public LineMerger {
 public:
  BulkMerger(Tdm& module, const ImportRequest& request, Done done);

  void prepare(const QString& year) override;
  bool begin() override;
  void merge(qint64 number, const std::optional<LineValues>& line) override;
  void flush() override;
  void commit() override;

 private:
  // A stored row with a CNPJ, as this run knows it.
  struct Stored {
    qint32 code;
    QDateTime date;
    bool rewritable;  // of the run's year, or written by the run
  };
  // A line waiting to be decided: of a contributor line, only what its row and its record take,
  // so that long lines are not held whole.
  struct Queued {
    struct Values {
      FittedLine text;
      QString Ano, DataCNPJ;
    };
    qint64 number;
    std::optional<Values> line;
  };
  // A row to insert or rewrite, its values as the columns take them.
  struct Write {
    bool insert;
    qint32 code;
    QByteArray tipo, cnpj, nome;
    qint32 ano;
    QByteArray natjur, cnae;
    QDateTime date;
  };
  // What a line does, and what this run knows of its CNPJ's row afterwards.
  struct Decision {
    const Queued* queued;
    LineRecord record;
    QByteArray key;
    std::optional<Write> write;
    std::optional<Stored> after;
  };
  // What to put back when a block is refused.
  struct Undo {
    std::vector<std::pair<QByteArray, std::optional<Stored>>> known;
    qint32 nextCode;
  };
  // Lines of the queue decided to be written together.
  struct Block {
    std::size_t first;  // the queue's index of its first line
    Undo undo;
    std::vector<Decision> decisions;
    int writes = 0;
    int inserts = 0;
    bool sending = false;  // its writes went to the side thread
  };

  // flush() but for recording the line whose handling failed.
  void flushQueue();
  static QByteArray keyOf(const Queued::Values& line);
  void lookUp();
  // Throws the error of a value its column cannot take, as the write path would.
  Decision decide(const Queued& queued) const;
  void apply(const Decision& decision, Undo* undo);
  void undo(const Undo& undo);
  Block blockFrom(std::size_t first) const;
  // Sends the block once the one in flight is known taken, and leaves it in flight. False, with
  // nothing sent, when the one in flight was refused: the block's decisions are undone too.
  bool sent(Block& block);
  // Waits for the block in flight. Taken, its lines are stored; refused, what was decided since,
  // `following` included, is undone and its lines are sent one at a time: false then.
  bool settled(Block& following);
  // Lets the block in flight end, its answer unheard, when the run has failed.
  void abandonInFlight();
  // Null when the server cannot take blocks at all.
  fb::Statement* preparedBlock(int rows, bool insertsOnly);
  // On the side thread: false when the database refused the block.
  bool sentInOne(fb::Statement& statement, const Block& block, bool insertsOnly);
  // The decision's line is stored: done, and its row the run's own to rewrite.
  void stored(const Decision& decision);
  void storedAll(const Block& block);
  bool writtenByRun(qint32 code);
  // The first range of inserted codes that starts after code.
  std::vector<std::pair<qint32, qint32>>::iterator rangeAfter(qint32 code);
  void sendOneByOne(const std::vector<Decision>& refused);
  // Sends the decision's write; an insert whose code another writer took meanwhile is decided
  // again under the next free code. The database's explanation when it refused the write.
  std::optional<QString> sendWithFreeCode(Decision& decision);
  void send(const Write& write);
  // Binds the write's values from TIPO_CAM to DATACNPJ_CAM from `place` on; the next place.
  static int bindColumns(fb::Statement& statement, int place, const Write& write);
  void recordFailure(const Queued& queued, const std::exception& error);

  Tdm& module_;
  const ImportRequest& request_;
  Done done_;
  std::vector<FieldDef> fields_;
  QByteArray login_;
  qint32 year_ = 0;
  qint32 nextCode_ = 1;
  TakenCode takenCode_;
  // Every CNPJ looked up since the last commit, with its first stored row, if any.
  QHash<QByteArray, std::optional<Stored>> known_;
  // The rows the run has written, which it may rewrite whatever their year: those it inserted,
  // by ranges of codes (about one a turn, as its codes count on), and those it rewrote into
  // another year. So memory grows with the table's rows of the year, not with the file.
  std::vector<std::pair<qint32, qint32>> insertedCodes_;  // first and last code of each range
  QSet<qint32> rewrittenElsewhere_;
  std::vector<Queued> queue_;
  int queuedLines_ = 0;            // contributor lines in the queue
  qint64 lastDone_ = 0;            // the number of the last line done
  bool blocksTaken_ = true;        // until a block cannot even be prepared
  std::optional<Block> inFlight_;  // the side thread's alone while it is sent
  SideThread sender_;
};
