/*
 * Builds the SQL that seeds the campaign table with five stored rows and a check constraint, along
 * with the campaign file whose lines meet those rows. It also gives the column list that tests
 * compare between runs. EarlierRows is meant for an isql script, and MixedFile is the file to
 * import over it.
 */
#include "MixedCampaign.h"

#include "NumberedCandidates.h"

namespace tavrel::test {

QString EarlierRows() {
  QString sql;
  // Each call appends one INSERT into sql, which it captures by reference.
  const auto row = [&](int code, int n, int year, const char* date) {
    sql += QString(
               "INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM, TIPO_CAM, CNPJ_CAM, NOME_CAM, ANO_CAM, "
               "DATACNPJ_CAM, LOGIN_INC_CAM) VALUES (%1, 'CANDIDATO', '%2', 'ANTES', %3, '%4', "
               "'antes');\n")
               .arg(code)
               .arg(NumberedCnpj(n))
               .arg(year)
               .arg(date);
  };
  row(1, 10, 2019, "2017-05-01 08:00");  // older: rewritten
  row(2, 20, 2019, "2021-05-01 08:00");  // newer: kept
  row(3, 30, 2015, "2017-05-01 08:00");  // another year: kept
  row(4, 40, 2019, "2017-05-01 08:00");  // rewritten twice by the file
  row(5, 50, 2019, "2017-05-01 08:00");  // rewritten into another year, then again
  // Refuses CNPJ 777, which the file holds twice, and CNPJ 1901, which falls inside the file's
  // numbered run.
  sql += QString(
             "ALTER TABLE GR_CONTRIB_CAMPANHA ADD CONSTRAINT CK_REFUSED CHECK (CNPJ_CAM NOT IN "
             "('%1', '%2'));\nCOMMIT;\n")
             .arg(NumberedCnpj(777), NumberedCnpj(1901));
  return sql;
}

QByteArray MixedFile() {
  QByteArray bytes = "1CABECALHO DO ARQUIVO\n";
  // n runs from 100 to 2599, giving 2500 numbered lines.
  for (int n = 100; n < 2600; ++n) {
    bytes += NumberedCandidate(n) + "\n";
    // After each multiple of 97 in range (194, 291, up to 2522) comes a footer line, 25 in all.
    if (n % 97 == 0) bytes += "9RODAPE\n";
    // After n 300 and after n 1500, the file repeats stored CNPJs 10, 20 and 30 and the refused
    // 777.
    if (n == 300 || n == 1500) bytes += NumberedCandidates({10, 20, 30, 777});
    // Stored CNPJ 40 comes first dated 01/01/2019 10:00, and again at n 2400 with a 2020 date.
    if (n == 1200) bytes += NumberedCandidateOf(40, "2019", "PRIMEIRA", "010120191000");
    // Rows of another year, which the run may rewrite only since it wrote them, commits later.
    if (n == 200)
      bytes += NumberedCandidateOf(5000, "2018", "OUTRO ANO", "010120191000") +
               NumberedCandidateOf(50, "2018", "PARA 2018", "010120191000");
    // Here 5000 and 50 come again in 2018 with a 2020 date, after the ones written at n 200.
    if (n == 2450)
      bytes += NumberedCandidateOf(5000, "2018", "DEPOIS", "010120201000") +
               NumberedCandidateOf(50, "2018", "DE NOVO", "010120201000");
    // CNPJ 150 already came at n 150 dated 26/09/2018, so this line repeats it with a later date.
    if (n == 2400)
      bytes += NumberedCandidateOf(40, "2019", "SEGUNDA", "010120201000") +
               NumberedCandidateOf(150, "2019", "DE NOVO", "010120201000");
  }
  return bytes;
}

// The two CASE columns reduce each stamp to whether it is set.
const QString kComparedColumns =
    "COD_CAM, TIPO_CAM, CNPJ_CAM, NOME_CAM, ANO_CAM, COD_TOM_CAM, NATJUR_CAM, CNAE_CAM, "
    "DATACNPJ_CAM, LOGIN_INC_CAM, LOGIN_ALT_CAM, "
    "CASE WHEN DTA_INC_CAM IS NULL THEN 'sem' ELSE 'com' END, "
    "CASE WHEN DTA_ALT_CAM IS NULL THEN 'sem' ELSE 'com' END";

}  // namespace tavrel::test
