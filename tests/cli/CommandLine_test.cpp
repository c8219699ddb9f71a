/*
 * Checks how ParseCommandLine turns arguments into an ImportCommand. It covers each option in both
 * the separate-value and the '=' spelling, the defaults, the special --log targets, help and
 * version, the '--' end of options, and each usage error with the text its message must contain.
 * Every case goes through Parse, which fixes the current year at 2026 so the default year is
 * known.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// The second argument is the year used when --year is absent, and the defaults test expects "2026"
// back.
ImportCommand Parse(const QStringList& arguments) {
  return ParseCommandLine(arguments, "2026");
}

TEST(CommandLine, ReadsEveryOptionInEitherSpelling) {
  const ImportCommand command =
      Parse({"--login", "ana", "--year=2018", "--layout", "CSV", "--dry-run", "--bulk",
             "--log=/tmp/x.csv", "--quiet", "arquivo.txt"});
  EXPECT_EQ(command.action, ImportCommand::Action::Import);
  EXPECT_EQ(command.file, "arquivo.txt");
  EXPECT_EQ(command.login, "ana");
  EXPECT_EQ(command.year, "2018");
  EXPECT_EQ(command.layout, ImportLayout::Delimited);
  EXPECT_TRUE(command.dryRun);
  EXPECT_TRUE(command.bulk);
  EXPECT_EQ(command.audit, AuditTarget::Path);
  EXPECT_EQ(command.auditPath, "/tmp/x.csv");
  EXPECT_TRUE(command.quiet);
}

TEST(CommandLine, DefaultsToThisYearTheLayoutOfTheNameAndTheLogsFolder) {
  const ImportCommand command = Parse({"--login=ana", "dados.csv"});
  EXPECT_EQ(command.year, "2026");
  EXPECT_EQ(command.layout, std::nullopt);
  EXPECT_FALSE(command.dryRun);
  EXPECT_FALSE(command.bulk);
  EXPECT_EQ(command.audit, AuditTarget::LogsFolder);
}

TEST(CommandLine, LogToStandardOutputOrNowhere) {
  // '-' sends the audit to the standard output and 'none' writes no audit, while a value such as
  // /tmp/x.csv is taken as a path.
  EXPECT_EQ(Parse({"--login=a", "--log", "-", "f"}).audit, AuditTarget::StandardOutput);
  EXPECT_EQ(Parse({"--login=a", "--log", "none", "f"}).audit, AuditTarget::None);
}

TEST(CommandLine, HelpAndVersionNeedNothingElse) {
  EXPECT_EQ(Parse({"--help"}).action, ImportCommand::Action::Help);
  // --help wins even after a file and without --login, which every importing case here needs.
  EXPECT_EQ(Parse({"f.txt", "--help"}).action, ImportCommand::Action::Help);
  EXPECT_EQ(Parse({"--version"}).action, ImportCommand::Action::Version);
}

TEST(CommandLine, AFileNamedLikeAnOptionAfterTheEndOfOptions) {
  EXPECT_EQ(Parse({"--login=a", "--", "--bulk"}).file, "--bulk");
  // After '--', "--bulk" is the file name and sets no option, so bulk stays false.
  EXPECT_FALSE(Parse({"--login=a", "--", "--bulk"}).bulk);
}

TEST(CommandLine, RefusesWhatItCannotRun) {
  const struct {
    QStringList arguments;
    const char* says;
  } cases[] = {
      {{"f.txt"}, "falta o login"},
      {{"--login=  ", "f.txt"}, "falta o login"},
      {{"--login=a"}, "falta o arquivo"},
      {{"--login=a", "f.txt", "g.txt"}, "um arquivo só"},
      {{"--login=a", "--layout=xls", "f.txt"}, "leiaute desconhecido: xls"},
      {{"--login=a", "--year=18", "f.txt"}, "exercício inválido: 18"},
      {{"--login=a", "--year=0000", "f.txt"}, "exercício inválido"},
      {{"--login=a", "--year=-2018", "f.txt"}, "exercício inválido"},
      {{"--login=a", "--year= 2018", "f.txt"}, "exercício inválido"},
      {{"--login=a", "--log=", "f.txt"}, "--log sem caminho"},
      {{"--login=a", "f.txt", "--login"}, "falta o valor de --login"},
      {{"--login", "--bulk", "f.txt"}, "falta o valor de --login"},
      {{"--login=a", "--year", "--dry-run", "f.txt"}, "falta o valor de --year"},
      {{"--login=a", "--log", "--quiet", "f.txt"}, "falta o valor de --log"},
      {{"--login=a", "--fast", "f.txt"}, "opção desconhecida: --fast"},
  };
  // Each case must throw UsageError, and its message only has to contain the expected text, so
  // "--year=0000" passes on "exercício inválido" alone. A case that parses without throwing is
  // reported with its arguments.
  for (const auto& c : cases) {
    try {
      Parse(c.arguments);
      ADD_FAILURE() << c.arguments.join(' ').toStdString() << " was taken";
    } catch (const UsageError& e) {
      EXPECT_TRUE(e.message.contains(QString::fromUtf8(c.says)))
          << c.arguments.join(' ').toStdString() << ": " << e.message.toStdString();
    }
  }
}

}  // namespace
