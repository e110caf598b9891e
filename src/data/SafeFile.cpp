/*
 * Puts content under a target name by way of a temporary file beside it, using POSIX calls.
 * writeFrom() passes a scratch file to copy(), which reads it whole and hands the bytes to
 * write(), where the placing is done. Failed system calls travel as errno values to reason(), and
 * failure() both returns the resulting text and keeps it per thread for lastFailure(). The
 * counters behind failNthWrite() are shared by the whole process.
 */
#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFile {

namespace {

// A successful write leaves this untouched, so a caller interested in one operation has to clear
// it beforehand.
thread_local QString t_lastFailure;
std::atomic<int> g_failAt{-1}; // -1: not yet read from the environment
std::atomic<int> g_writes{0};

// Fails exactly one call: with 3, calls one and two pass, the third fails and later ones pass
// again. An unset variable reads as 0, which also ends the lookups in the environment.
bool seamFails() {
    int at = g_failAt.load();
    if (at < 0) {
        at = qEnvironmentVariableIntValue("KG_FAIL_WRITE");
        g_failAt.store(at);
    }
    if (at <= 0) return false;
    return ++g_writes == at;
}

// Writes everything, across partial writes and interruptions.
bool writeAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        if (seamFails()) {
            errno = ENOSPC;
            return false;
        }
        const ssize_t n = ::write(fd, data, size_t(qMin<qint64>(size, 1 << 20)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A return of zero sets no errno, yet the callers take their reason from it.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

QString failure(const QString& path, int error) {
    t_lastFailure = QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason(error));
    return t_lastFailure;
}

// The folder's entry for the renamed file is made durable too.
void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

QString reason(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("磁盘空间不足");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("磁盘配额已用完");
#endif
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入权限（文件夹或文件不允许写入）");
    case EROFS:
        return QStringLiteral("磁盘是只读的，不能写入");
    case ENOENT:
        return QStringLiteral("文件夹不存在");
    case ENOTDIR:
        return QStringLiteral("路径中有一部分不是文件夹");
    case EIO:
        return QStringLiteral("读写设备出错（设备可能已拔出或损坏）");
    case EISDIR:
        return QStringLiteral("同名的文件夹已经存在");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString lastFailure() {
    return t_lastFailure;
}
void clearLastFailure() {
    t_lastFailure.clear();
}
void noteFailure(const QString& why) {
    t_lastFailure = why;
}

void failNthWrite(int n) {
    // The count is reset before the new limit is armed, so counting starts at one. Negative values
    // become 0 because -1 would bring the environment variable back in.
    g_writes.store(0);
    g_failAt.store(qMax(0, n));
}

Result write(const QString& path, const QByteArray& bytes, const Options& options) {
    Result r;
    const QFileInfo target(path);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QByteArray finalName = QFile::encodeName(target.absoluteFilePath());
    if (options.noReplace && target.exists()) {
        r.exists = true;
        r.error = QStringLiteral("文件已经存在：%1").arg(QDir::toNativeSeparators(path));
        return r;
    }
    // Being in the same folder keeps both names on one file system, which rename() and link()
    // need. mkostemp() fills in the X's in this buffer, so temp then holds the real name.
    QByteArray temp = folder + "/." + QFile::encodeName(target.fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        r.error = failure(path, errno);
        return r;
    }
    // Takes the error by value since unlink() may change errno; for the same reason callers save
    // errno before close().
    auto abandon = [&](int error) {
        r.error = failure(path, error);
        ::unlink(temp.constData());
        return r;
    };
    // The new file gets the old one's permissions, or the usual ones.
    struct stat st {};
    mode_t mode = 0;
    if (::stat(finalName.constData(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // 0666 & ~022 = 0644; without the fchmod() below, mkostemp()'s 0600 would remain.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) {
        const int e = errno;
        ::close(fd);
        return abandon(e);
    }
    const qint64 block = 1 << 20;
    // For 2.5 MiB the progress reports are 40, 80 and 100.
    for (qint64 at = 0; at < bytes.size(); at += block) {
        if (!writeAll(fd, bytes.constData() + at, qMin(block, bytes.size() - at))) {
            const int e = errno;
            ::close(fd);
            return abandon(e);
        }
        if (options.progress)
            options.progress(int(qMin(bytes.size(), at + block) * 100 / qMax<qint64>(1, bytes.size())));
    }
    if (options.progress && bytes.isEmpty()) options.progress(100);
    // The data must reach the disk before the name does, or a crash could leave the target name on
    // incomplete content.
    if (::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        return abandon(e);
    }
    if (::close(fd) != 0) return abandon(errno);
    const QString temporary = QFile::decodeName(temp);
    if (options.check) {
        const QString why = options.check(temporary);
        if (!why.isEmpty()) {
            ::unlink(temp.constData());
            r.error = t_lastFailure = why;
            return r;
        }
    }
    if (options.noReplace) {
        // link() refuses an existing name: two writers of one name never
        // overwrite each other.
        if (::link(temp.constData(), finalName.constData()) != 0) {
            const int e = errno;
            ::unlink(temp.constData());
            // The target may have appeared since the check at the top; link() decides.
            r.exists = e == EEXIST;
            r.error = failure(path, e);
            return r;
        }
        ::unlink(temp.constData());
    } else if (::rename(temp.constData(), finalName.constData()) != 0) {
        return abandon(errno);
    }
    syncFolder(folder);
    return r;
}

Result writeFrom(const QString& path, const std::function<QString(const QString& scratchFile)>& produce,
                 const Options& options) {
    Result r;
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        r.error = QStringLiteral("无法建立临时文件夹：%1").arg(scratch.errorString());
        return r;
    }
    // Keeps the target's last extension: "a.tar.gz" gives "made.gz".
    const QString made = scratch.filePath(QStringLiteral("made") + QFileInfo(path).suffix().prepend('.'));
    r.error = produce(made);
    if (!r.ok()) return r;
    // The scratch folder is deleted when this function returns, after copy() has finished reading.
    return copy(made, path, options);
}

Result copy(const QString& from, const QString& to, const Options& options) {
    Result r;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(from), in.errorString());
        return r;
    }
    const QByteArray bytes = in.readAll();
    // readAll() returns what it got before an error, so without this check a truncated copy could
    // replace the target.
    if (in.error() != QFileDevice::NoError) {
        r.error = QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(from), in.errorString());
        return r;
    }
    return write(to, bytes, options);
}

} // namespace SafeFile
