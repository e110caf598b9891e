#pragma once
// The PostgreSQL client library, loaded the first time the program talks to
// a server. A desk that keeps its books in the file never loads it (nor the
// dozen libraries it pulls in: TLS, Kerberos, LDAP), which keeps every start
// of the program, window or command, that much shorter.
//
// Include this instead of <libpq-fe.h>: the PQ… calls below then go through
// the loaded library. The first call fails with db::Error when the library
// cannot be loaded.
#include <libpq-fe.h>

#define KG_LIBPQ_FUNCTIONS(X)                                                                               \
    X(PQbackendPID)                                                                                         \
    X(PQclear)                                                                                              \
    X(PQcmdTuples)                                                                                          \
    X(PQconnectdb)                                                                                          \
    X(PQconninfoFree)                                                                                       \
    X(PQconninfoParse)                                                                                      \
    X(PQerrorMessage)                                                                                       \
    X(PQexec)                                                                                               \
    X(PQexecParams)                                                                                         \
    X(PQexecPrepared)                                                                                       \
    X(PQfinish)                                                                                             \
    X(PQfname)                                                                                              \
    X(PQfreemem)                                                                                            \
    X(PQftype)                                                                                              \
    X(PQgetisnull)                                                                                          \
    X(PQgetlength)                                                                                          \
    X(PQgetvalue)                                                                                           \
    X(PQnfields)                                                                                            \
    X(PQntuples)                                                                                            \
    X(PQprepare)                                                                                            \
    X(PQresultErrorField)                                                                                   \
    X(PQresultErrorMessage)                                                                                 \
    X(PQresultStatus)                                                                                       \
    X(PQsetNoticeProcessor)                                                                                 \
    X(PQsocket)                                                                                             \
    X(PQstatus)                                                                                             \
    X(PQtransactionStatus)

namespace db::libpq {

struct Functions {
#define KG_LIBPQ_MEMBER(name) decltype(&::name) name = nullptr;
    KG_LIBPQ_FUNCTIONS(KG_LIBPQ_MEMBER)
#undef KG_LIBPQ_MEMBER
};

// The library's functions, loaded on the first call (from any thread).
// Throws db::Error when the library or one of its functions is missing.
const Functions& functions();

} // namespace db::libpq

#ifndef KG_LIBPQ_LOADER
#define KG_LIBPQ_CALL(name) (::db::libpq::functions().name)
#define PQbackendPID KG_LIBPQ_CALL(PQbackendPID)
#define PQclear KG_LIBPQ_CALL(PQclear)
#define PQcmdTuples KG_LIBPQ_CALL(PQcmdTuples)
#define PQconnectdb KG_LIBPQ_CALL(PQconnectdb)
#define PQconninfoFree KG_LIBPQ_CALL(PQconninfoFree)
#define PQconninfoParse KG_LIBPQ_CALL(PQconninfoParse)
#define PQerrorMessage KG_LIBPQ_CALL(PQerrorMessage)
#define PQexec KG_LIBPQ_CALL(PQexec)
#define PQexecParams KG_LIBPQ_CALL(PQexecParams)
#define PQexecPrepared KG_LIBPQ_CALL(PQexecPrepared)
#define PQfinish KG_LIBPQ_CALL(PQfinish)
#define PQfname KG_LIBPQ_CALL(PQfname)
#define PQfreemem KG_LIBPQ_CALL(PQfreemem)
#define PQftype KG_LIBPQ_CALL(PQftype)
#define PQgetisnull KG_LIBPQ_CALL(PQgetisnull)
#define PQgetlength KG_LIBPQ_CALL(PQgetlength)
#define PQgetvalue KG_LIBPQ_CALL(PQgetvalue)
#define PQnfields KG_LIBPQ_CALL(PQnfields)
#define PQntuples KG_LIBPQ_CALL(PQntuples)
#define PQprepare KG_LIBPQ_CALL(PQprepare)
#define PQresultErrorField KG_LIBPQ_CALL(PQresultErrorField)
#define PQresultErrorMessage KG_LIBPQ_CALL(PQresultErrorMessage)
#define PQresultStatus KG_LIBPQ_CALL(PQresultStatus)
#define PQsetNoticeProcessor KG_LIBPQ_CALL(PQsetNoticeProcessor)
#define PQsocket KG_LIBPQ_CALL(PQsocket)
#define PQstatus KG_LIBPQ_CALL(PQstatus)
#define PQtransactionStatus KG_LIBPQ_CALL(PQtransactionStatus)
#endif
