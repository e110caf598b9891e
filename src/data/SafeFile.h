#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// The one way this program writes a file: the new content goes to a temporary
// file in the target's own folder, every write, the sync to the disk and the
// close are checked, and only then is the temporary file renamed over the
// target. On any failure (full disk, no permission, device gone) the target
// stays exactly as it was, the temporary file is removed, and the reason is
// returned in Chinese.
namespace SafeFile {

struct Options {
    // Refuse to replace an existing file (the result then has `exists`).
    bool noReplace = false;
    // Called on the complete, synced temporary file before it is put in
    // place; a non-empty text refuses it with that reason.
    std::function<QString(const QString& temporary)> check;
    // Percentage written so far, after each block.
    std::function<void(int)> progress;
};

struct Result {
    QString error; // empty on success
    bool exists = false; // noReplace and the target was already there
    bool ok() const { return error.isEmpty(); }
};

Result write(const QString& path, const QByteArray& bytes, const Options& options = {});

// For writers that only write to a file name of their own (libraries): the
// content is made in a private folder by `produce` (a non-empty text is its
// failure) and then written to `path` as above.
Result writeFrom(const QString& path, const std::function<QString(const QString& scratchFile)>& produce,
                 const Options& options = {});

// Copies a file's content to `to` as above.
Result copy(const QString& from, const QString& to, const Options& options = {});

// The reason of this thread's last failed write (empty when none since the
// last clear), for callers that only learn from a lower layer that it failed.
QString lastFailure();
void clearLastFailure();
// Records the reason of a write that failed before any file was touched (a
// writer's component missing), for lastFailure().
void noteFailure(const QString& why);

// The reason for a failed system call on a file, in Chinese.
QString reason(int error);

// Test seam: the nth low-level write from now on fails as a full disk would
// (0 turns it off). The environment variable KG_FAIL_WRITE=n does the same
// for a whole process.
void failNthWrite(int n);

} // namespace SafeFile
