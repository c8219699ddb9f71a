#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "data/DataSetProvider.h"
#include "data/SqlQuery.h"
#include "dataset/ClientDataSet.h"
#include "firebird/Connection.h"

// The descriptor of the program's one explicit transaction on Tdm::Conexao.
struct TTransactionDesc {
  enum class TIsolationLevel { ReadCommitted };
  quint32 TransactionID = 0;
  TIsolationLevel IsolationLevel = TIsolationLevel::ReadCommitted;
};
extern TTransactionDesc TD;

// The data module: the connections to the suite's database, the account the program works
// under, and the datasets of the contributor table.
class Tdm {
 public:
  Tdm();   // runs DataModuleCreate; the database is contacted through ConAUX
  ~Tdm();  // runs DataModuleDestroy
  Tdm(const Tdm&) = delete;
  Tdm& operator=(const Tdm&) = delete;

  fb::Connection Conexao;  // everything the program reads and writes; attaches on first use
  fb::Connection ConAUX;   // the account probe only; never left open
  QString UserBanco;
  QString PassBanco;
  QString VOQ_Exercicio;
  QString VOQ_Usuario;

  // The write path, through which the import inserts and rewrites rows.
  SqlQuery sqlCAM;
  DataSetProvider dspCAM;
  ClientDataSet cdsCAM;
  // The viewing path, which the search fills and the grid shows; nothing is written through it.
  SqlQuery sqlVis;
  DataSetProvider dspVis;
  ClientDataSet cdsVis;

  void DataModuleCreate();
  QString BuscaOwnerdoBanco(QString BaseDados);
  bool VerificaUsuQEBVOQ(QString BaseDados);
  void ConexaoBeforeConnect();
  void CloseSQLConnections();
  void DataModuleDestroy();
  bool Reconectar();

  // Opening the sets runs their queries and fetches every row.
  void OpenCAM(const QString& ANO);
  // Opens the write path again for the year it was last opened for, so that it holds what the
  // table holds (after a rollback).
  void ReloadCAM();
  // The year the write path was last opened for.
  const QString& camYear() const { return camYear_; }
  void OpenVis();
  // Starts the explicit transaction with the contributor table reserved for writing until it
  // ends. Others read the table meanwhile; whoever else writes to it (another workstation's
  // import, the suite's other programs) waits for this transaction to end, as this one waits to
  // start until theirs have ended. So a next free code read inside it stays free until used, and
  // writers take turns a commit at a time instead of waiting on each other's rows. False when
  // others still hold the table after a second's wait: the caller lets events run and asks again.
  bool StartWriteTransaction();
  // The code a new contributor row gets: one past the highest stored, 1 in an empty table.
  qint32 NextCode();
  // What writing an import line needs to know, asked in the explicit transaction in one round
  // trip: the first stored row with the line's CNPJ (as stored: Windows-1252, cut to the width),
  // the next free code when there is none, and the server's clock.
  struct StoredLine {
    std::optional<qint32> code;
    QDateTime dataCNPJ;
    qint32 nextCode = 0;  // set only when no row is stored
    QDateTime serverClock;
  };
  StoredLine LookUpLine(const QByteArray& CNPJ);
  // LookUpLine for the CNPJ of row, a new row of the write path in the order of its fields, and
  // in the same round trip, when no row has that CNPJ, row stored under the next free code (the
  // answer's nextCode) and stamped as ApplyCAM stamps an insert, at the answer's clock. Throws
  // what the database said when it refused the insert, and nothing is stored then.
  StoredLine InsertUnlessStored(const std::vector<FieldValue>& row);
  // The changes of the next ApplyCAM are stamped with this reading of the server's clock instead
  // of one each of their own, which would cost a round trip each.
  void StampNextApplyWith(const QDateTime& serverClock) { nextApplyStamp_ = serverClock; }
  // Sends the write path's pending changes; the number refused.
  int ApplyCAM();

  void dspCAMBeforeUpdateRecord(DataSetProvider& Sender, SqlQuery& SourceDS, PendingChange& DeltaDS,
                                ChangeKind UpdateKind, bool& Applied);
  void dspCAMGetTableName(DataSetProvider& Sender, SqlQuery& DataSet, QString& TableName);
  void dspCAMUpdateError(DataSetProvider& Sender, PendingChange& DataSet, const std::exception& E,
                         ChangeKind UpdateKind, ResolverResponse& Response);
  void cdsCAMReconcileError(ClientDataSet& DataSet, const QString& E, ChangeKind UpdateKind,
                            ReconcileAction& Action);

 private:
  void ConfigureConAUX(const QString& BaseDados);
  // Both resolvers share the write path's handlers.
  void WireProvider(DataSetProvider& provider);
  // The operator's login as the write path's column of that index takes it.
  FieldValue LoginStamp(int column) const;

  QString camYear_;
  std::optional<QDateTime> nextApplyStamp_;
  QString insertUnlessStoredSql_;
};

// The order in which the rows of a CNPJ stored under several codes are looked up, the first one
// being the one a line works with. An expression, so that the few rows of the CNPJ's index are
// sorted rather than the whole key index walked for them.
inline const QString kLowestCodeFirst = QStringLiteral("ORDER BY COD_CAM + 0");

// The statement behind Tdm::LookUpLine, whose one parameter is the CNPJ: the stored row's code
// and DATACNPJ_CAM (NULL when none), the next free code (only then), the server's clock.
QString StoredLineSql();
// The statement behind Tdm::InsertUnlessStored for a write path of those fields: the row's
// values but the code and the insert's clock are its parameters, in field order; its answer has
// the columns of StoredLineSql's.
QString InsertUnlessStoredSql(const std::vector<FieldDef>& fields);

// The database server's current date and time, read on dm's main connection.
QDateTime DataBanco();

// The one data module of the program, set while it exists.
extern Tdm* dm;
