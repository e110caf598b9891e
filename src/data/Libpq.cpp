#define KG_LIBPQ_LOADER
#include "Libpq.h"

#include "Database.h"

#include <dlfcn.h>

namespace db::libpq {

namespace {

// The client library's soname: its interface has kept major version 5
// since PostgreSQL 8.0.
constexpr const char* LibraryName = "libpq.so.5";

struct Loaded {
    Functions functions;
    QString error; // empty when every function was found
};

Loaded load() {
    Loaded out;
    void* handle = ::dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        out.error = QStringLiteral("无法载入 PostgreSQL 客户端库 %1：%2")
                        .arg(QLatin1String(LibraryName), QString::fromLocal8Bit(::dlerror()));
        return out;
    }
    // The library stays loaded for the life of the process: connections
    // kept for reuse are closed as it ends.
    QStringList missing;
#define KG_LIBPQ_RESOLVE(name)                                                                              \
    out.functions.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name));                        \
    if (!out.functions.name) missing << QStringLiteral(#name);
    KG_LIBPQ_FUNCTIONS(KG_LIBPQ_RESOLVE)
#undef KG_LIBPQ_RESOLVE
    if (!missing.isEmpty())
        out.error = QStringLiteral("PostgreSQL 客户端库 %1 缺少函数：%2")
                        .arg(QLatin1String(LibraryName), missing.join(QStringLiteral("、")));
    return out;
}

} // namespace

const Functions& functions() {
    static const Loaded loaded = load();
    if (!loaded.error.isEmpty()) throw Error(loaded.error);
    return loaded.functions;
}

} // namespace db::libpq
