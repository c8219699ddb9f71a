/*
 * Builds fixed-column detail lines for candidates known only by a number, through FixedColumnLine
 * and CandidateNameField. Except in NumberedCandidateOf, every field but the CNPJ and the name is
 * the same.
 */
#include "NumberedCandidates.h"

#include "CampaignLines.h"

namespace tavrel::test {

QString NumberedCnpj(int n) {
  // The number is zero-padded to 14 digits: 42 gives "00000000000042".
  return QString("%1").arg(n, 14, 10, QChar('0'));
}

QString NumberedName(int n) {
  return QString("CANDIDATO %1").arg(n);
}

QByteArray NumberedCandidate(int n) {
  return FixedColumnLine("02", NumberedCnpj(n), CandidateNameField("2019", NumberedName(n)), "4090",
                         "8411600", "260920181430");
}

QByteArray NumberedCandidates(std::initializer_list<int> numbers) {
  QByteArray bytes;
  for (const int n : numbers) bytes += NumberedCandidate(n) + "\n";
  return bytes;
}

QByteArray NumberedCandidates(int first, int count) {
  QByteArray bytes;
  // A count of zero or less gives an empty array.
  for (int n = first; n < first + count; ++n) bytes += NumberedCandidate(n) + "\n";
  return bytes;
}

QByteArray NumberedCandidateOf(int n, const char* year, const char* name, const char* date) {
  // Unlike NumberedCandidate, this line ends with its LF.
  return FixedColumnLine("02", NumberedCnpj(n), CandidateNameField(year, name), "4090", "8411600",
                         date) +
         "\n";
}

}  // namespace tavrel::test
