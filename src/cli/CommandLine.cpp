/*
 * Turns the program's arguments into an ImportCommand in one pass, sorting each into a file, a
 * flag or a valued option, and then checks the file count, the login and the year once every
 * argument is seen. OptionValue reads a valued option in either spelling and moves the loop's
 * shared index past a value it takes from the next argument. Each usage problem is thrown as
 * UsageError. --help and --version return at once and skip the later checks.
 */
#include "cli/CommandLine.h"

#include <QRegularExpression>

namespace {

// The value of an option given either as "--name value" or "--name=value".
std::optional<QString> OptionValue(const QStringList& arguments, qsizetype& i,
                                   const QString& name) {
  // `i` is the caller's loop index. When the value is the next argument, `i` is advanced past it
  // so the loop does not read the value again. When the argument is neither form, nullopt lets the
  // caller try the next option name.
  const QString& argument = arguments[i];
  if (argument == name) {
    // "--login --bulk" forgot the login; taking "--bulk" for it would stamp it on every row.
    if (i + 1 >= arguments.size() || arguments[i + 1].startsWith("--"))
      throw UsageError{"falta o valor de " + name};
    return arguments[++i];
  }
  // Requiring the '=' keeps "--yearly" from matching "--year". "--login=" gives an empty value,
  // which the login check below rejects.
  if (argument.startsWith(name + '=')) return argument.mid(name.size() + 1);
  return std::nullopt;
}

}  // namespace

ImportCommand ParseCommandLine(const QStringList& arguments, const QString& currentYear) {
  ImportCommand command;
  // A year left at its default still goes through the same four-digit check as one that is given.
  command.year = currentYear;
  QStringList files;
  bool optionsEnded = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    // After "--", every argument is a file, even one starting with "--". So "a.txt -- --bulk"
    // names two files and fails the count below.
    if (optionsEnded || !argument.startsWith("--") || argument == "-") {
      files << argument;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help") {
      // This returns before the file and login checks, so "--help" alone is enough. An unknown
      // option placed before it still throws first.
      command.action = ImportCommand::Action::Help;
      return command;
    } else if (argument == "--version") {
      command.action = ImportCommand::Action::Version;
      return command;
    } else if (argument == "--dry-run") {
      command.dryRun = true;
    } else if (argument == "--bulk") {
      command.bulk = true;
    } else if (argument == "--quiet") {
      command.quiet = true;
    } else if (const auto login = OptionValue(arguments, i, "--login")) {
      command.login = *login;
    } else if (const auto year = OptionValue(arguments, i, "--year")) {
      command.year = *year;
    } else if (const auto layout = OptionValue(arguments, i, "--layout")) {
      // The layout name is compared without regard to case, so "TXT" and "Csv" are both taken.
      if (layout->compare("txt", Qt::CaseInsensitive) == 0)
        command.layout = ImportLayout::FixedColumn;
      else if (layout->compare("csv", Qt::CaseInsensitive) == 0)
        command.layout = ImportLayout::Delimited;
      else
        throw UsageError{"leiaute desconhecido: " + *layout + " (use txt ou csv)"};
    } else if (const auto log = OptionValue(arguments, i, "--log")) {
      // "--log -" works: "-" does not start with "--", so OptionValue takes it as the value.
      // "--log=" gives an empty value, which is refused below.
      if (*log == "-") {
        command.audit = AuditTarget::StandardOutput;
      } else if (*log == "none") {
        command.audit = AuditTarget::None;
      } else if (log->isEmpty()) {
        throw UsageError{"--log sem caminho"};
      } else {
        command.audit = AuditTarget::Path;
        command.auditPath = *log;
      }
    } else {
      throw UsageError{"opção desconhecida: " + argument};
    }
  }
  // Exactly one file is allowed. For "a.txt b.txt" the message gives the count 2.
  if (files.size() != 1)
    throw UsageError{files.isEmpty() ? "falta o arquivo a importar"
                                     : "um arquivo só, não " + QString::number(files.size())};
  command.file = files.front();
  // A login of only spaces is refused, but a valid login is stored untrimmed.
  if (command.login.trimmed().isEmpty()) throw UsageError{"falta o login (--login LOGIN)"};
  // The year is stored as a whole number; a sign or another numeral would be read differently.
  static const QRegularExpression kYear(QStringLiteral("^[0-9]{4}$"));
  // The pattern allows exactly four ASCII digits, so "2024" passes while "+2024" and "24" fail.
  // toInt() < 1 then refuses "0000".
  if (!kYear.match(command.year).hasMatch() || command.year.toInt() < 1)
    throw UsageError{"exercício inválido: " + command.year + " (quatro algarismos, ex.: 2024)"};
  return command;
}

QString HelpText() {
  return QStringLiteral(
      "Uso: tavrel-import [opções] ARQUIVO\n"
      "\n"
      "Importa o arquivo de CNPJ de candidatos e partidos para a tabela GR_CONTRIB_CAMPANHA, como\n"
      "o botão Importar do tavrel: o banco vem do voq.ini ao lado do programa, e cada linha\n"
      "inserida ou reescrita leva o login e a hora do servidor.\n"
      "\n"
      "Opções:\n"
      "  --login LOGIN     login do operador gravado nas linhas (obrigatório)\n"
      "  --year ANO        exercício da importação (padrão: o ano corrente): as linhas gravadas\n"
      "                    neste exercício são as que podem ser reescritas, e é o ano das linhas\n"
      "                    de partido\n"
      "  --layout txt|csv  leiaute do arquivo (padrão: pela extensão; .csv é CSV, o resto TXT)\n"
      "  --dry-run         simulação: faz tudo numa transação desfeita no fim e diz o que seria\n"
      "                    inserido, reescrito, mantido ou recusado; a tabela não muda\n"
      "  --bulk            em bloco: as mesmas decisões e linhas, com menos idas ao servidor\n"
      "  --log CAMINHO     arquivo de auditoria (CSV): um arquivo, ou uma pasta onde criar um;\n"
      "                    '-' para a saída padrão, 'none' para nenhum (padrão: um arquivo novo\n"
      "                    na pasta logs ao lado do programa)\n"
      "  --quiet           sem progresso nem resumo; só erros\n"
      "  --help            esta ajuda\n"
      "  --version         a versão do programa\n"
      "\n"
      "O progresso, as mensagens e o resumo vão para a saída de erros. Uma linha recusada pelo\n"
      "banco é explicada e a importação segue, como na janela. Com outra importação ao mesmo\n"
      "tempo na mesma tabela, as duas gravam por turnos de 1000 linhas, uma esperando a outra.\n"
      "Ctrl+C (ou SIGTERM) desfaz a transação aberta e diz o que ficou gravado.\n"
      "\n"
      "Situação de saída:\n"
      "    0  importado (na simulação: simulação concluída)\n"
      "    1  a importação falhou e foi desfeita até o último commit (diz quantas linhas ficaram)\n"
      "    2  uso ou entrada: arquivo inexistente ou ilegível, leiaute desconhecido, exercício\n"
      "       inválido, sem login, opção sem o seu valor, arquivo de auditoria que não pode ser\n"
      "       gravado ou que é o próprio arquivo a importar\n"
      "    3  o banco de dados não pôde ser alcançado ou a conta foi recusada\n"
      "    4  o arquivo não parece feito para ser importado assim: diz a causa (UTF-16 ou\n"
      "       UTF-32, linhas que terminam só com CR, o leiaute do outro tipo de arquivo,\n"
      "       nenhuma linha aceita); com UTF-16, UTF-32 ou linhas só com CR, nada é gravado\n"
      "  130  interrompido (Ctrl+C, SIGTERM, console fechado); desfeito até o último commit\n");
}
