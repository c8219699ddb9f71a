#include "firebird/FileNames.h"

#ifndef _WIN32
#include <langinfo.h>

#include <clocale>
#include <cstring>
#endif

namespace fb {

void UseUtf8FileNames() {
#ifndef _WIN32
  const char* codeset = nl_langinfo(CODESET);
  if (std::strcmp(codeset, "UTF-8") != 0 && std::strcmp(codeset, "utf8") != 0)
    std::setlocale(LC_CTYPE, "C.UTF-8");
#endif
  // On Windows the client reads names in the ANSI code page, which no locale changes.
}

}  // namespace fb
