// A Firebird client library as Firebird 1.5's is to the program: of the calls the program makes,
// it has the classic ones and no fb_interpret. Each call goes on to the real client that
// TAVREL_REAL_CLIENT names (the platform's default one when empty), so the work the tests see
// is the real client's.
#include <ibase.h>

#include <cstdarg>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// Picks the library to load: the path in TAVREL_REAL_CLIENT when it is set and not empty,
// otherwise the platform file name. RTLD_NOW resolves all of its symbols at load, and RTLD_LOCAL
// keeps its exports out of the global lookup, where they would share names with the functions
// defined here.
void* OpenRealClient() {
  const char* path = std::getenv("TAVREL_REAL_CLIENT");
#ifdef _WIN32
  return LoadLibraryA(path && *path ? path : "fbclient.dll");
#else
  return dlopen(path && *path ? path : "libfbclient.so.2", RTLD_NOW | RTLD_LOCAL);
#endif
}

// Returns the real client's entry point called name, cast to Function. The symbol is looked up
// again on every call, with no per-name cache. A missing library or symbol aborts rather than
// returning a null pointer for the caller to jump through.
template <class Function>
Function Real(const char* name) {
  // The function-local static loads the library once, on the first call from any wrapper, with
  // thread-safe initialization, and never unloads it.
  static void* const library = [] {
    void* opened = OpenRealClient();
    if (!opened) std::abort();
    return opened;
  }();
#ifdef _WIN32
  auto* function = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
  // The lookup goes through the real library's handle, so it finds that library's definition and
  // not the wrapper of the same name in this file.
  void* function = dlsym(library, name);
#endif
  if (!function) std::abort();
  return reinterpret_cast<Function>(function);
}

// decltype(&name) is the pointer type of the declaration in ibase.h, so the forwarded call is
// type-checked against the same signature this wrapper exports. For example, REAL(isc_dsql_fetch)
// yields a pointer taking (ISC_STATUS*, isc_stmt_handle*, unsigned short, const XSQLDA*).
#define REAL(name) Real<decltype(&name)>(#name)

}  // namespace

ISC_STATUS ISC_EXPORT isc_attach_database(ISC_STATUS* status, short nameLength,
                                          const ISC_SCHAR* name, isc_db_handle* db, short dpbLength,
                                          const ISC_SCHAR* dpb) {
  return REAL(isc_attach_database)(status, nameLength, name, db, dpbLength, dpb);
}

ISC_STATUS ISC_EXPORT isc_detach_database(ISC_STATUS* status, isc_db_handle* db) {
  return REAL(isc_detach_database)(status, db);
}

ISC_STATUS ISC_EXPORT isc_database_info(ISC_STATUS* status, isc_db_handle* db, short itemsLength,
                                        const ISC_SCHAR* items, short bufferLength,
                                        ISC_SCHAR* buffer) {
  return REAL(isc_database_info)(status, db, itemsLength, items, bufferLength, buffer);
}

// The program starts each transaction on its one attachment.
ISC_STATUS ISC_EXPORT_VARARG isc_start_transaction(ISC_STATUS* status, isc_tr_handle* transaction,
                                                   short count, ...) {
  // Any other count aborts, because only one group of variadic arguments is read below and
  // re-passed.
  if (count != 1) std::abort();
  va_list arguments;
  va_start(arguments, count);
  // Each attachment is passed as three variadic arguments, in order: the database handle pointer,
  // the TPB length and the TPB pointer.
  isc_db_handle* db = va_arg(arguments, isc_db_handle*);
  // The length is read as int because default argument promotion widens a short passed through the
  // ellipsis to int.
  const int tpbLength = va_arg(arguments, int);
  const ISC_SCHAR* tpb = va_arg(arguments, const ISC_SCHAR*);
  va_end(arguments);
  // The three arguments are passed on again as variadic arguments, so the real client receives the
  // same list, with count still 1.
  return REAL(isc_start_transaction)(status, transaction, count, db, tpbLength, tpb);
}

ISC_STATUS ISC_EXPORT isc_commit_transaction(ISC_STATUS* status, isc_tr_handle* transaction) {
  return REAL(isc_commit_transaction)(status, transaction);
}

ISC_STATUS ISC_EXPORT isc_rollback_transaction(ISC_STATUS* status, isc_tr_handle* transaction) {
  return REAL(isc_rollback_transaction)(status, transaction);
}

ISC_STATUS ISC_EXPORT isc_dsql_allocate_statement(ISC_STATUS* status, isc_db_handle* db,
                                                  isc_stmt_handle* statement) {
  return REAL(isc_dsql_allocate_statement)(status, db, statement);
}

ISC_STATUS ISC_EXPORT isc_dsql_prepare(ISC_STATUS* status, isc_tr_handle* transaction,
                                       isc_stmt_handle* statement, unsigned short length,
                                       const ISC_SCHAR* sql, unsigned short dialect,
                                       XSQLDA* output) {
  return REAL(isc_dsql_prepare)(status, transaction, statement, length, sql, dialect, output);
}

ISC_STATUS ISC_EXPORT isc_dsql_describe(ISC_STATUS* status, isc_stmt_handle* statement,
                                        unsigned short version, XSQLDA* output) {
  return REAL(isc_dsql_describe)(status, statement, version, output);
}

ISC_STATUS ISC_EXPORT isc_dsql_describe_bind(ISC_STATUS* status, isc_stmt_handle* statement,
                                             unsigned short version, XSQLDA* input) {
  return REAL(isc_dsql_describe_bind)(status, statement, version, input);
}

ISC_STATUS ISC_EXPORT isc_dsql_execute(ISC_STATUS* status, isc_tr_handle* transaction,
                                       isc_stmt_handle* statement, unsigned short version,
                                       const XSQLDA* input) {
  return REAL(isc_dsql_execute)(status, transaction, statement, version, input);
}

ISC_STATUS ISC_EXPORT isc_dsql_execute2(ISC_STATUS* status, isc_tr_handle* transaction,
                                        isc_stmt_handle* statement, unsigned short version,
                                        const XSQLDA* input, const XSQLDA* output) {
  return REAL(isc_dsql_execute2)(status, transaction, statement, version, input, output);
}

ISC_STATUS ISC_EXPORT isc_dsql_fetch(ISC_STATUS* status, isc_stmt_handle* statement,
                                     unsigned short version, const XSQLDA* output) {
  return REAL(isc_dsql_fetch)(status, statement, version, output);
}

ISC_STATUS ISC_EXPORT isc_dsql_free_statement(ISC_STATUS* status, isc_stmt_handle* statement,
                                              unsigned short option) {
  return REAL(isc_dsql_free_statement)(status, statement, option);
}

ISC_STATUS ISC_EXPORT isc_dsql_sql_info(ISC_STATUS* status, isc_stmt_handle* statement,
                                        short itemsLength, const ISC_SCHAR* items,
                                        short bufferLength, ISC_SCHAR* buffer) {
  return REAL(isc_dsql_sql_info)(status, statement, itemsLength, items, bufferLength, buffer);
}

// Forwarded unchanged. The real function takes status by address so that it can advance that
// pointer past the entry it has just formatted into buffer.
ISC_LONG ISC_EXPORT isc_interprete(ISC_SCHAR* buffer, ISC_STATUS** status) {
  return REAL(isc_interprete)(buffer, status);
}
