/*
 * Checks FitLine, which turns a line's values into the texts kept for the ContributorFields(false)
 * columns and lists what it changed. The parameterized cases vary CNPJ and Nome. Characters
 * without a Windows-1252 equivalent become '?', a NUL cuts the text, and texts past the width are
 * cut to 20 characters for CNPJ and 250 for Nome. An empty or blank CNPJ is reported but kept as
 * given. A second test covers the other columns.
 */
#include "app/FittedLine.h"

#include <gtest/gtest.h>

#include "data/ContributorFields.h"

namespace {

// Every field except CNPJ and Nome is fixed, so each case changes only those two, and the test
// checks that Tipo, NatJur and Cnae come back untouched.
LineValues Values(const QString& CNPJ, const QString& Nome) {
  return {.Tipo = "PARTIDO",
          .CNPJ = CNPJ,
          .Nome = Nome,
          .Ano = "2024",
          .NatJur = "3220",
          .Cnae = "9492800",
          .DataCNPJ = "01/02/2024"};
}

struct Case {
  const char* name;
  LineValues line;
  QByteArray CNPJ, Nome;  // as kept
  QStringList changes;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class FitLineCases : public ::testing::TestWithParam<Case> {};

const QString kLong = QString(300, u'a');

INSTANTIATE_TEST_SUITE_P(
    Texts, FitLineCases,
    ::testing::Values(
        Case{"as_it_is", Values("12345678000191", "JOSÉ"), "12345678000191", "JOS\xC9", {}},
        Case{"outside_windows_1252",
             Values("12345678000191", QString::fromUtf8("ŁÓDŹ 😀 中")),
             "12345678000191",
             "?\xD3"
             "D? ?? ?",
             {"Nome: 4 caracteres sem equivalente no Windows-1252 gravados como ?"}},
        Case{"one_character_replaced",
             Values("12345678000191", QString::fromUtf8("Ł?")),
             "12345678000191",
             "??",
             {"Nome: 1 caractere sem equivalente no Windows-1252 gravado como ?"}},
        Case{"cut_at_a_nul",
             Values("12345678000191", QString("ANA") + QChar(0) + "MARIA"),
             "12345678000191",
             "ANA",
             {"Nome: cortado no caractere nulo, após 3 caracteres"}},
        Case{"cut_to_the_width",
             Values("123456789012345678901234", kLong),
             "12345678901234567890",
             QByteArray(250, 'a'),
             {"CNPJ: cortado em 20 caracteres (tinha 24)",
              "Nome: cortado em 250 caracteres (tinha 300)"}},
        Case{"empty_cnpj", Values("", "SEM CNPJ"), "", "SEM CNPJ", {"CNPJ vazio"}},
        Case{"blank_cnpj", Values("   ", "SEM CNPJ"), "   ", "SEM CNPJ", {"CNPJ vazio"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(FitLineCases, KeepsTheTextsAsTheColumnsDoAndSaysWhatChanged) {
  const Case& c = GetParam();
  const FittedLine fitted = FitLine(c.line, ContributorFields(false));
  EXPECT_EQ(fitted.CNPJ, c.CNPJ);
  EXPECT_EQ(fitted.Nome, c.Nome);
  EXPECT_EQ(fitted.changes, c.changes);
  EXPECT_EQ(fitted.Tipo, "PARTIDO");
  EXPECT_EQ(fitted.NatJur, "3220");
  EXPECT_EQ(fitted.Cnae, "9492800");
}

TEST(FitLine, NamesEachOtherColumnItCuts) {
  LineValues line = Values("12345678000191", "NOME");
  line.NatJur = "32201";
  line.NatJur += "99";
  // What the cut drops is not told as replaced.
  line.Cnae = QString::fromUtf8("9492800Ł00Ł");
  const FittedLine fitted = FitLine(line, ContributorFields(false));
  // NatJur "3220199" has 7 characters and keeps its first 6, "322019".
  EXPECT_EQ(fitted.NatJur, "322019");
  // Cnae "9492800Ł00Ł" has 11 characters, and the cut to 10 drops the last Ł, leaving only the
  // first Ł to be counted as replaced.
  EXPECT_EQ(fitted.Cnae, "9492800?00");
  EXPECT_EQ(fitted.changes,
            (QStringList{"Natureza jurídica: cortado em 6 caracteres (tinha 7)",
                         "CNAE: 1 caractere sem equivalente no Windows-1252 gravado como ?",
                         "CNAE: cortado em 10 caracteres (tinha 11)"}));
}

}  // namespace
