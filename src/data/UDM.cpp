/*
 * Runs the program's data module. Conexao carries all reads and writes. ConAUX is only used at
 * creation, to choose the account (UserBanco) that Conexao fills into its parameters each time it
 * attaches. Two query/provider/set chains over the contributor table are built, and both providers
 * are wired to the write path's handlers, which stamp login and server time on every change. For
 * the import, it builds single-round-trip statements that look up a CNPJ and insert when absent,
 * run in the explicit write transaction. DataBanco and the global dm give other code the server
 * clock and this module.
 */
#include "data/UDM.h"

#include <QScopeGuard>

#include "common/TrataErros.h"
#include "common/Win1252.h"
#include "data/ContributorFields.h"
#include "data/UpdateStatements.h"
#include "firebird/Error.h"
#include "firebird/Query.h"

// Filled in by DataModuleCreate.
TTransactionDesc TD;
// Set by the constructor and cleared by the destructor only while it still points at that object.
Tdm* dm = nullptr;

namespace {

const QString kDatabaseFile = QStringLiteral("VOQDADOS.FDB");
const QString kRoleName = QStringLiteral("RoleName");
const QString kCharSet = QStringLiteral("WIN1252");
constexpr int kDialect = 3;
constexpr int kTurnWaitSeconds = 1;

// ConexaoBeforeConnect picks the password of the row whose user equals UserBanco.
const struct {
  const char* user;
  const char* password;
} kAccounts[] = {
    {"SYSDBA", "tulipvane"},
    {"QEBVOQ", "bromel"},
    {"QEBVOQ75", "3941@pod5$"},
};

const QString kContributorTable = QStringLiteral("GR_CONTRIB_CAMPANHA");
// ANO is bound by OpenCAM before each open of the write path.
const QString kContributorsOfAYear =
    QStringLiteral("SELECT\r\n  *\r\nFROM\r\n  GR_CONTRIB_CAMPANHA\r\nWHERE\r\n  ANO_CAM = :ANO");
const QString kKeyField = QStringLiteral("COD_CAM");
// Passed as always written, so every UPDATE sets the rewrite login and time even when they equal
// the fetched values.
const QStringList kRewriteStamps = {QStringLiteral("LOGIN_ALT_CAM"), QStringLiteral("DTA_ALT_CAM")};
// MAX over no rows is NULL, so Coalesce yields 1 for an empty table; a highest stored code of 41
// yields 42.
const QString kNextCode =
    QStringLiteral("SELECT Coalesce(MAX(COD_CAM)+1, 1) FROM GR_CONTRIB_CAMPANHA");

// The fixed entries both connections share; the caller fills in account and database.
fb::AttachParams fixedParams() {
  fb::AttachParams p;
  p.role = kRoleName;
  p.charset = kCharSet;
  p.dialect = kDialect;
  return p;
}

}  // namespace

// Member order matters: Conexao is declared before the queries, and each query before the provider
// that keeps a reference to it, so each is built before it is used.
Tdm::Tdm()
    : sqlCAM(Conexao, kContributorsOfAYear),
      dspCAM(sqlCAM, kKeyField, kRewriteStamps),
      sqlVis(Conexao, kContributorsOfAYear),
      dspVis(sqlVis, kKeyField, kRewriteStamps) {
  dm = this;
  cdsCAM.setFields(ContributorFields(/*codCamRequired=*/true));
  cdsVis.setFields(ContributorFields(/*codCamRequired=*/false));
  WireProvider(dspCAM);
  WireProvider(dspVis);
  // Conexao gets its account and database only when it attaches, after DataModuleCreate has set
  // UserBanco.
  Conexao.beforeConnect = [this] { ConexaoBeforeConnect(); };
  DataModuleCreate();
}

Tdm::~Tdm() {
  DataModuleDestroy();
  if (dm == this) dm = nullptr;
}

void Tdm::DataModuleCreate() {
  TD.TransactionID = 99;
  TD.IsolationLevel = TTransactionDesc::TIsolationLevel::ReadCommitted;
  const QString BaseDados = CaminhoDB("B") + kDatabaseFile;
  // Decided once per module; a later change to UserBanco takes effect at Conexao's next attach.
  UserBanco = BuscaOwnerdoBanco(BaseDados);
}

void Tdm::ConfigureConAUX(const QString& BaseDados) {
  // Closed first so that the new parameters apply to a fresh attach.
  ConAUX.close();
  ConAUX.params = fixedParams();
  ConAUX.params.libraryPath = CaminhoDB("DLLFB");
  ConAUX.params.user = QStringLiteral("QEBVOQ");
  ConAUX.params.password = QStringLiteral("bromel");
  ConAUX.params.database = BaseDados;
}

bool Tdm::VerificaUsuQEBVOQ(QString BaseDados) {
  // True only when an attach with the QEBVOQ account succeeds; any exception closes ConAUX and
  // yields false.
  try {
    ConfigureConAUX(BaseDados);
    ConAUX.open();
    ConAUX.close();
    return true;
  } catch (const std::exception&) {
    ConAUX.close();
    return false;
  }
}

QString Tdm::BuscaOwnerdoBanco(QString BaseDados) {
  // QEBVOQ only when the probe and every step below succeed; any failure falls back to SYSDBA.
  if (!VerificaUsuQEBVOQ(BaseDados)) return QStringLiteral("SYSDBA");
  QString result;
  try {
    ConfigureConAUX(BaseDados);
    ConAUX.open();
    {
      fb::Query qrx(ConAUX,
                    " SELECT DISTINCT RDB$OWNER_NAME AS OWNER  FROM RDB$RELATIONS  WHERE "
                    "RDB$SYSTEM_FLAG=1 ");
      qrx.open();
      // Only the first row's owner is read; with no rows the owner is empty and nothing further is
      // done.
      const QString OwnerBanco =
          qrx.eof() ? QString()
                    : qrx.statement().text(qrx.statement().columnIndex("OWNER")).trimmed();
      if (OwnerBanco == QLatin1String("QEBVOQ")) {
        qrx.close();
        qrx.setSQL("SELECT COUNT(*) TOT FROM RDB$ROLES WHERE RDB$ROLE_NAME = 'SYSDBA'");
        qrx.open();
        const qint64 TOT = qrx.statement().integer(qrx.statement().columnIndex("TOT"));
        qrx.close();
        // Creates a role named SYSDBA owned by QEBVOQ only when the count shows none exists.
        if (TOT == 0) {
          qrx.setSQL(
              "INSERT INTO RDB$ROLES(RDB$ROLE_NAME, RDB$OWNER_NAME) VALUES ('SYSDBA','QEBVOQ') ");
          qrx.execSQL();
        }
      }
    }
    result = QStringLiteral("QEBVOQ");
  } catch (const std::exception&) {
    result = QStringLiteral("SYSDBA");
  }
  // Closed on both paths, so ConAUX is never left attached.
  ConAUX.close();
  return result;
}

void Tdm::ConexaoBeforeConnect() {
  // When UserBanco matches no entry, PassBanco keeps whatever value it already had.
  for (const auto& account : kAccounts) {
    if (UserBanco == QLatin1String(account.user)) {
      PassBanco = QString::fromLatin1(account.password);
      break;
    }
  }
  Conexao.params = fixedParams();
  Conexao.params.libraryPath = CaminhoDB("DLLFB");
  Conexao.params.user = UserBanco;
  Conexao.params.password = PassBanco;
  Conexao.params.database = CaminhoDB("B") + kDatabaseFile;
}

void Tdm::CloseSQLConnections() {
  Conexao.close();
  ConAUX.close();
}

void Tdm::DataModuleDestroy() {
  CloseSQLConnections();
}

// False when the attach throws, the connection then being closed; otherwise whatever connected()
// reports.
bool Tdm::Reconectar() {
  try {
    Conexao.open();
  } catch (const std::exception&) {
    Conexao.close();
    return false;
  }
  return Conexao.connected();
}

void Tdm::WireProvider(DataSetProvider& provider) {
  using namespace std::placeholders;
  // Both providers get the write path's handlers, so each change sent through either of them is
  // stamped the same way.
  provider.BeforeUpdateRecord = std::bind(&Tdm::dspCAMBeforeUpdateRecord, this, _1, _2, _3, _4, _5);
  provider.GetTableName = std::bind(&Tdm::dspCAMGetTableName, this, _1, _2, _3);
  provider.UpdateError = std::bind(&Tdm::dspCAMUpdateError, this, _1, _2, _3, _4, _5);
  provider.ReconcileError = std::bind(&Tdm::cdsCAMReconcileError, this, _1, _2, _3, _4);
}

void Tdm::OpenCAM(const QString& ANO) {
  // camYear_ is recorded only after Open returns, so a failed open leaves ReloadCAM on the
  // previous year.
  sqlCAM.Params[QStringLiteral("ANO")] = ANO;
  dspCAM.Open(cdsCAM);
  camYear_ = ANO;
}

void Tdm::ReloadCAM() {
  // Any pending changes in the set are discarded with it, and the rows are fetched again from the
  // table.
  cdsCAM.close();
  OpenCAM(camYear_);
}

bool Tdm::StartWriteTransaction() {
  try {
    // Nothing inside the transaction waits: with the table reserved, no other writer holds a row.
    Conexao.startTransaction(kContributorTable.toLatin1(), kTurnWaitSeconds);
    return true;
  } catch (const fb::Error& e) {
    // Only a lock timeout becomes false; any other failure propagates to the caller.
    if (e.lockTimedOut()) return false;
    throw;
  }
}

qint32 Tdm::NextCode() {
  qint32 codigo = 0;
  // The read runs inside the transaction that withTransaction hands over.
  Conexao.withTransaction([&](fb::Transaction& transaction) {
    fb::Statement& qrz = Conexao.prepared(kNextCode);
    qrz.executeSingleton(transaction);
    codigo = static_cast<qint32>(qrz.integer(0));
  });
  return codigo;
}

// The derived table sits on a LEFT JOIN to RDB$DATABASE with ON 1 = 1. With no stored row its
// columns are NULL, so the CASE evaluates the next-code subquery. kLowestCodeFirst inside it makes
// FIRST 1 take the lowest code.
QString StoredLineSql() {
  // Always one row, so no line meets the failure status of a singleton select without one. The
  // next code is only worked out for a CNPJ not stored yet.
  return QStringLiteral(
             "SELECT s.COD_CAM, s.DATACNPJ_CAM, CASE WHEN s.COD_CAM IS NULL THEN (%1) END, "
             "CURRENT_TIMESTAMP FROM RDB$DATABASE LEFT JOIN (SELECT FIRST 1 COD_CAM, DATACNPJ_CAM "
             "FROM GR_CONTRIB_CAMPANHA WHERE CNPJ_CAM = ? %2) s ON 1 = 1")
      .arg(kNextCode, kLowestCodeFirst);
}

namespace {

// A parameter of an EXECUTE BLOCK that takes the field's values.
QString ParameterType(const FieldDef& field) {
  // A string becomes a VARCHAR of the field's size in the connection's character set; a blob falls
  // through to a text blob.
  switch (field.type) {
    case FieldType::Integer:
      return QStringLiteral("INTEGER");
    case FieldType::DateTime:
      return QStringLiteral("TIMESTAMP");
    case FieldType::String:
      return QStringLiteral("VARCHAR(%1) CHARACTER SET %2").arg(field.size).arg(kCharSet);
    case FieldType::Blob:
      break;
  }
  return QStringLiteral("BLOB SUB_TYPE TEXT CHARACTER SET %1").arg(kCharSet);
}

// The answer of StoredLineSql, or of InsertUnlessStoredSql, in the statement's four columns.
Tdm::StoredLine ReadStoredLine(const fb::Statement& answer) {
  Tdm::StoredLine line;
  // A NULL code means no stored row, and only then is the next free code read. The server clock in
  // column 3 is read in both cases.
  if (answer.isNull(0)) {
    line.nextCode = static_cast<qint32>(answer.integer(2));
  } else {
    line.code = static_cast<qint32>(answer.integer(0));
    line.dataCNPJ = answer.timestamp(1);
  }
  line.serverClock = answer.timestamp(3);
  return line;
}

}  // namespace

// Every field except COD_CAM and DTA_INC_CAM becomes a parameter named P plus its field index.
// Take four fields with COD_CAM at 0 and DTA_INC_CAM at 3: the block declares P1 and P2, and the
// insert's values are :NOVO, :P1, :P2, :AGORA. The CNPJ lookup uses the P parameter of CNPJ_CAM.
QString InsertUnlessStoredSql(const std::vector<FieldDef>& fields) {
  using namespace contributor;
  QStringList parameters, values;
  for (int i = 0; i < int(fields.size()); ++i) {
    if (i == COD_CAM) {
      values << QStringLiteral(":NOVO");
    } else if (i == DTA_INC_CAM) {
      values << QStringLiteral(":AGORA");
    } else {
      parameters << QStringLiteral("P%1 %2 = ?").arg(i).arg(ParameterType(fields[i]));
      values << QStringLiteral(":P%1").arg(i);
    }
  }
  // The same lookup, next code, clock and insert as the statements sent one by one. Its one row
  // is suspended: from Firebird 3 on, a block that returns values is a select.
  return QStringLiteral(
             "EXECUTE BLOCK (%1)\nRETURNS (COD INTEGER, DATACNPJ TIMESTAMP, NOVO INTEGER, "
             "AGORA TIMESTAMP)\nAS\nBEGIN\n  AGORA = CURRENT_TIMESTAMP;\n  SELECT FIRST 1 COD_CAM, "
             "DATACNPJ_CAM FROM GR_CONTRIB_CAMPANHA WHERE CNPJ_CAM = :P%2 %5 INTO :COD, "
             ":DATACNPJ;\n"
             "  IF (COD IS NULL) THEN\n  BEGIN\n    NOVO = (%3);\n    %4;\n  END\n  SUSPEND;\nEND")
      .arg(parameters.join(QStringLiteral(", ")))
      .arg(CNPJ_CAM)
      .arg(kNextCode, InsertSql(kContributorTable, fields, values), kLowestCodeFirst);
}

Tdm::StoredLine Tdm::LookUpLine(const QByteArray& CNPJ) {
  // Runs in the explicit transaction started by StartWriteTransaction, while the table is
  // reserved.
  fb::Transaction& run = Conexao.explicitTransaction();
  fb::Statement& lookup = Conexao.prepared(StoredLineSql());
  lookup.setBytes(0, CNPJ);
  lookup.executeSingleton(run);
  return ReadStoredLine(lookup);
}

Tdm::StoredLine Tdm::InsertUnlessStored(const std::vector<FieldValue>& row) {
  using namespace contributor;
  fb::Transaction& run = Conexao.explicitTransaction();
  // Made once: the text is long, and every line of an import asks for it.
  if (insertUnlessStoredSql_.isEmpty())
    insertUnlessStoredSql_ = InsertUnlessStoredSql(cdsCAM.fields());
  fb::Statement& statement = Conexao.prepared(insertUnlessStoredSql_);
  // place counts only bound values and skips the same two fields as InsertUnlessStoredSql, so each
  // value lands on its P parameter in order.
  int place = 0;
  for (int i = 0; i < int(row.size()); ++i) {
    if (i == COD_CAM || i == DTA_INC_CAM) continue;
    // The insert login is replaced with the operator's, matching what dspCAMBeforeUpdateRecord
    // does for an insert sent by ApplyCAM.
    BindParameter(statement, place++, i == LOGIN_INC_CAM ? LoginStamp(LOGIN_INC_CAM) : row[i]);
  }
  statement.executeSingleton(run);
  return ReadStoredLine(statement);
}

void Tdm::OpenVis() {
  dspVis.Open(cdsVis);
}

int Tdm::ApplyCAM() {
  // Clears the one-off stamp whether ApplyUpdates returns or throws, so the next apply reads the
  // clock per change again.
  const auto dropStamp = qScopeGuard([this] { nextApplyStamp_.reset(); });
  return dspCAM.ApplyUpdates(cdsCAM);
}

void Tdm::dspCAMBeforeUpdateRecord(DataSetProvider&, SqlQuery&, PendingChange& DeltaDS,
                                   ChangeKind UpdateKind, bool&) {
  using namespace contributor;
  // An insert gets the inclusion login and time, any other change the rewrite ones. The time is
  // the stamp set by StampNextApplyWith, or otherwise one DataBanco round trip per change.
  const auto stamp = [&](Column login, Column when) {
    DeltaDS.current[login] = LoginStamp(login);
    DeltaDS.current[when] = nextApplyStamp_ ? *nextApplyStamp_ : DataBanco();
  };
  if (UpdateKind == ChangeKind::Insert)
    stamp(LOGIN_INC_CAM, DTA_INC_CAM);
  else
    stamp(LOGIN_ALT_CAM, DTA_ALT_CAM);
}

FieldValue Tdm::LoginStamp(int column) const {
  // The login goes in as any text of its column would: Windows-1252, cut to the width.
  return FitToField(cdsCAM.fields()[column], win1252::encode(VOQ_Usuario));
}

void Tdm::dspCAMGetTableName(DataSetProvider&, SqlQuery&, QString& TableName) {
  TableName = kContributorTable;
}

void Tdm::dspCAMUpdateError(DataSetProvider&, PendingChange&, const std::exception& E, ChangeKind,
                            ResolverResponse&) {
  // The database's message goes to Tratar_Erro; Response is left unchanged.
  Tratar_Erro(QString::fromUtf8(E.what()));
}

void Tdm::cdsCAMReconcileError(ClientDataSet&, const QString&, ChangeKind,
                               ReconcileAction& Action) {
  // No deletes are ever made; a refused insert or rewrite stays pending as posted.
  Action = ReconcileAction::Correct;
}

// Needs a live Tdm, since it goes through dm; the read runs in the transaction that
// withTransaction provides.
QDateTime DataBanco() {
  QDateTime now;
  fb::Connection& connection = dm->Conexao;
  connection.withTransaction([&](fb::Transaction& transaction) {
    fb::Statement& qrx = connection.prepared(
        QStringLiteral("SELECT CURRENT_TIMESTAMP AS DATABANCO FROM RDB$DATABASE"));
    qrx.executeSingleton(transaction);
    now = qrx.timestamp(qrx.columnIndex(QStringLiteral("DATABANCO")));
  });
  return now;
}
