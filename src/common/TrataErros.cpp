#include "common/TrataErros.h"

#include "common/AppError.h"
#include "common/Dialogs.h"
#include "common/IniFile.h"
#include "common/InstallDir.h"
#include "common/funcoes.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

namespace {

// The match ignores case, but the prefix keeps the path's own case: "d:\apps\voq7\dados\" gives
// "d:\apps\VOQ7". The trailing backslash is dropped, which is why callers add "\TABDEF\". A path
// without VOQ7 comes back whole.
QString cutAfterVoq7(const QString& path) {
  const qsizetype at = asciiUpper(path).indexOf(u"VOQ7");
  return at < 0 ? path : path.left(at) + "VOQ7";
}

// The paths are composed Windows-style for the server's sake; on this machine both separators
// divide folders, so that a missing parent is found missing on every platform.
void ensure(const QString& folder) {
  // The separators are converted on a copy, while the error message still names the folder as
  // composed.
  const QString local = QString(folder).replace(u'\\', u'/');
  // An existing folder is accepted as is; mkdir fails when the parent is missing.
  if (!QFileInfo(local).isDir() && !QDir().mkdir(local)) {
    throw AppError("Não é possível criar o diretório: " + folder);
  }
}

QString server(const QString& host, const QString& port) {
  // With no host the defaults give "localhost/3050".
  return (host.isEmpty() ? QStringLiteral("localhost") : host) + u'/' + port;
}

QString separatorFor(const QString& system) {
  // Only the exact uppercase "LINUX" gives "/"; anything else, including the default "WINDOWS",
  // gives a backslash.
  return system == u"LINUX" ? QStringLiteral("/") : QStringLiteral("\\");
}

// What a code gives: a path, and a folder made before it is given (none when empty).
struct Route {
  QString path;
  QString folder = {};
};

Route made(const QString& folder) {
  return {folder, folder};
}

struct Code {
  QStringView code;
  Route route;
};

// The voq.ini values the paths are made of, under the names the suite has always given them.
struct Settings {
  explicit Settings(const IniFile& ini);
  QString Ano, Ser, Cam, Dir, DirXUT, DllCon, PortaCon, CaminhoCon;
  QString Serv1, ServTD, CamVOQ7, CamTD, DirVOQ7, Barra, BarraTD;
};

Settings::Settings(const IniFile& ini) {
  const QString section = QStringLiteral("VOQ");
  Ano = ini.readString(section, "Ano", "");
  Ser = ini.readString(section, "Servidor", "");
  // The table-definition server and path default to the main ones when voq.ini leaves them out.
  const QString SerTabdef = ini.readString(section, "ServidorTabDef", Ser);
  const QString SO_Servidor = ini.readString(section, "SO_Servidor", "WINDOWS");
  const QString SO_Tabdef = ini.readString(section, "SO_ServidorTabDef", "WINDOWS");
  Cam = ini.readString(section, "Caminho_Base_Dados", "");
  const QString CamTabDef = ini.readString(section, "Caminho_TabDef", Cam);
  Dir = ini.readString(section, "Diretorio_Servidor", "");
  DirXUT = ini.readString(section, "Diretorio_XUT", "");
  DllCon = ini.readString(section, "DLLCON", "fbclient.dll");
  PortaCon = ini.readString(section, "PORTACON", "3050");
  CaminhoCon = ini.readString(section, "CaminhoDLLCON",
                              "C:\\Arquivos de programas\\Firebird\\Firebird_2_1\\bin\\");

  // With Servidor "srv01", port 3050 and Cam "D:\VOQ7\", the B code gives
  // "srv01/3050:D:\VOQ7\SGB_DADOS\".
  Serv1 = server(Ser, PortaCon);
  ServTD = server(SerTabdef, PortaCon);
  CamVOQ7 = cutAfterVoq7(Cam);
  CamTD = cutAfterVoq7(CamTabDef);
  DirVOQ7 = cutAfterVoq7(Dir);
  Barra = separatorFor(SO_Servidor);
  BarraTD = separatorFor(SO_Tabdef);
}

// The codes of an installation whose databases are on a server of its own; any other code
// gives an empty path.
std::vector<Code> serverCodes(const Settings& s) {
  // Server-side paths use the server's separator, but every folder to create is built from
  // Diretorio_Servidor with backslashes, so BKAB and TPB return a server path while making a local
  // folder.
  return {
      {u"D", {s.Dir + "SGB_DADOS\\"}},
      {u"B", {s.Serv1 + ":" + s.Cam + "SGB_DADOS" + s.Barra}},
      {u"BA", {s.Serv1 + ":" + s.Cam + "SGB_DADOS" + s.Barra}},
      {u"SRV", {s.Serv1}},
      {u"TD", {s.DirVOQ7 + "\\TABDEF\\"}},
      {u"TB", {s.ServTD + ":" + s.CamTD + s.BarraTD + "TABDEF" + s.BarraTD}},
      {u"BK", {s.Cam + "SGB_DADOS" + s.Barra}},
      {u"BKAD", made(s.Dir + "SGB_DADOS\\BCK\\")},
      {u"BKAB", {s.Cam + "ARQ" + s.Ano + s.Barra + "BCK" + s.Barra, s.Dir + "SGB_DADOS\\BCK\\"}},
      {u"AP", {s.Dir}},
      {u"TPD", made(s.Dir + "SGB_DADOS\\TEMP\\")},
      {u"TPB", {s.Cam + "SGB_DADOS" + s.Barra + "TEMP" + s.Barra, s.Dir + "SGB_DADOS\\TEMP\\"}},
      {u"DE", made(s.Dir + "SGB_DADOS\\EXPORTA\\")},
      {u"DI", made(s.Dir + "SGB_DADOS\\IMPORTA\\")},
      {u"RTM", made(s.Dir + "RTM\\")},
      {u"RTMXUT", made(s.DirXUT + "RTM\\")},
      {u"RPT", {s.Dir + "Relatorios" + s.Barra, s.Dir + "Relatorios\\"}},
      {u"EXE", {s.DirVOQ7 + "\\"}},
  };
}

// The codes of an installation without a server setting; any other code gives the TABDEF
// folder beside the suite.
std::vector<Code> localCodes(const Settings& s) {
  // This table alone holds IMA, SB and STB; those codes give an empty path when Servidor is set.
  return {
      {u"D", {s.Cam + "SGB_DADOS\\"}},
      {u"B", {s.Serv1 + ":" + s.Cam + "SGB_DADOS\\"}},
      {u"BA", {s.Cam + "SGB_DADOS\\"}},
      {u"SRV", {s.Serv1}},
      {u"TD", {s.CamTD + "\\TABDEF\\"}},
      {u"TB", {s.ServTD + ":" + s.CamTD + "\\TABDEF\\"}},
      {u"BK", {s.Cam + "SGB_DADOS\\"}},
      {u"BKAD", made(s.Cam + "SGB_DADOS\\BCK\\")},
      {u"BKAB", made(s.Cam + "SGB_DADOS\\BCK\\")},
      {u"AP", {s.Cam}},
      {u"TPD", made(s.Cam + "SGB_DADOS\\TEMP\\")},
      {u"TPB", made(s.Cam + "SGB_DADOS\\TEMP\\")},
      {u"DE", made(s.Cam + "SGB_DADOS\\EXPORTA\\")},
      {u"DI", made(s.Cam + "SGB_DADOS\\IMPORTA\\")},
      {u"RTM", made(s.Cam + "RTM\\")},
      {u"RTMXUT", made(s.DirXUT + "RTM\\")},
      {u"RPT", {s.Serv1 + ":" + s.Cam + s.Barra + "Relatorios" + s.Barra, s.Cam + "Relatorios\\"}},
      {u"IMA", made(s.Cam + "IMAGENS\\")},
      {u"SB", {s.Serv1 + ":" + s.Cam + "SGB_DADOS\\", s.Cam + "SGB_DADOS"}},
      {u"STB",
       {s.Serv1 + ":" + s.CamVOQ7 + s.Barra + "TABDEF" + s.Barra, s.CamVOQ7 + s.Barra + "TABDEF"}},
      {u"EXE", {s.CamVOQ7 + "\\"}},
  };
}

// The client library's codes, alike in both kinds of installation.
std::vector<Code> clientCodes(const Settings& s) {
  // Looked up before either table, so these three codes never depend on Servidor.
  return {
      {u"DLLFB", {s.CaminhoCon + s.DllCon}},
      {u"CDLLFB", {s.CaminhoCon}},
      {u"PORTA", {s.PortaCon}},
  };
}

const Route* find(const std::vector<Code>& codes, QStringView code) {
  for (const Code& c : codes) {
    // An exact comparison, so the first entry that matches wins; the caller has already uppercased
    // the code.
    if (c.code == code) return &c.route;
  }
  return nullptr;
}

QString box(const QString& first, const QString& second, const QString& third) {
  // The three parts are separated by a blank line, written with carriage returns.
  return first + "\r\r" + second + "\r\r" + third;
}

}  // namespace

QString CaminhoDB(QString Tipo) {
  const Settings s(IniFile(InstallDir() + "voq.ini"));
  Tipo = asciiUpper(Tipo);
  // The year or number after these two letters does not change the path.
  const QString code = Tipo.startsWith(u"DA")   ? QStringLiteral("D")
                       : Tipo.startsWith(u"BA") ? QStringLiteral("BA")
                                                : Tipo;
  const std::vector<Code> client = clientCodes(s);
  if (const Route* route = find(client, code)) return route->path;
  // An empty Servidor selects the local table.
  const bool local = s.Ser.isEmpty();
  const std::vector<Code> codes = local ? localCodes(s) : serverCodes(s);
  const Route* route = find(codes, code);
  if (route == nullptr) return local ? s.CamVOQ7 + "\\TABDEF\\" : QString();
  // A folder is made only when the code names one.
  if (!route->folder.isEmpty()) ensure(route->folder);
  return route->path;
}

QString VoqIniTrouble() {
  // Native separators serve only the message; the check itself uses the path as composed.
  const QString path = QDir::toNativeSeparators(InstallDir() + "voq.ini");
  if (!QFileInfo(InstallDir() + "voq.ini").isFile())
    return "o arquivo de configuração " + path + " não existe";
  // voq.ini is read again here; of its values, only Caminho_Base_Dados is checked.
  if (Settings(IniFile(InstallDir() + "voq.ini")).Cam.isEmpty())
    return "o arquivo de configuração " + path +
           " não diz onde está o banco de dados (Caminho_Base_Dados na seção [VOQ])";
  return {};
}

bool Tratar_Erro(QString Msg) {
  const QString U = asciiUpper(Msg);
  bool shown = false;
  const auto show = [&shown](const QString& text) {
    dialogs::current().message(dialogs::BoxKind::Error, "Erro", text);
    shown = true;
  };

  // The checks are not exclusive: a message matching several kinds shows several boxes, in this
  // order, and shown keeps the raw text from following them.
  if (U.contains(u"FK_")) {
    show(box("Atenção!!! ",
             "Existem Registros que dependem do Registro que você está tentando alterar ou "
             "excluir...",
             "A Operação será cancelada."));
  }
  // Turns voq.ini into the suite's paths, read afresh at every call. Settings reads the raw values
  // and derives the server names, the paths cut after VOQ7 and the separators. Three tables map
  // each code to a path and an optional folder to create. CaminhoDB looks in the client table
  // first, then in the server or local table, chosen by whether Servidor is set, and makes the
  // folder before it returns the path. VoqIniTrouble reuses Settings to explain a config that
  // cannot locate the database, and Tratar_Erro matches database messages to operator boxes.
  if (U.contains(u"UNIQUE INDEX") || U.contains(u"PK_")) {
    show(box("Atenção!!! ", "Violação de Chave Primária! Registro já Existe...",
             "A Operação será cancelada."));
  }
  if (U.contains(u"MUST HAVE A VALUE")) {
    show(box("Atenção!!! ", "Campo de Preencimento Obrigatório!!!", "Favor Informar um Valor"));
  }
  if (!shown) show(Msg);
  return true;
}
