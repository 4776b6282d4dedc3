/*
 * Picks the process's working directory and holds a lock file on it. Enter tries the user's chosen
 * folder first; with no choice, it tries the start folder, guarded by its .tarvex.lock. When the
 * expected folder cannot be written or is locked, it falls back to the first free private folder
 * under the state directory. The previous lock is held aside during the attempt and put back when
 * nothing can be entered, so a failed Enter leaves the old folder and its lock in place. Choose
 * stores the choice in the profile and enters again.
 */
#include "app/CWorkFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryFile>

CWorkFolder::CWorkFolder(QSettings& profile, QString startFolder)
    : m_profile(profile), m_start(QDir(startFolder).absolutePath()) {}

CWorkFolder::~CWorkFolder() = default;

QString CWorkFolder::Chosen() const {
    return m_profile.value(QLatin1String(kProfileKey)).toString();
}

QString CWorkFolder::StateDirectory() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // The base directory specification ignores a relative path.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::home().filePath(QStringLiteral(".local/state"));
    // With XDG_STATE_HOME unset or relative, this gives ~/.local/state/tarvex.
    return QDir(base).filePath(QStringLiteral("tarvex"));
}

bool CWorkFolder::IsWritable(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    // The XXXXXX becomes a unique suffix; the probe file is removed when it goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tarvex-write-XXXXXX")));
    return probe.open();
}

std::unique_ptr<QLockFile> CWorkFolder::Lock(const QString& lockFile) {
    auto lock = std::make_unique<QLockFile>(lockFile);
    // Never taken for stale by its age: a program may run for days. The lock of a program
    // that ended without releasing it is taken over all the same.
    lock->setStaleLockTime(0);
    // A timeout of 0 tries once and returns at once when another process holds the lock.
    if (!lock->tryLock(0)) return nullptr;
    return lock;
}

QString CWorkFolder::TakePrivateFolder() {
    const QDir state(StateDirectory());
    if (!state.mkpath(QStringLiteral("."))) return {};
    // A folder is skipped when its lock is held, or when it cannot be created or written; a lock
    // taken for a skipped folder is released as `lock` goes out of scope.
    for (int n = 1; n <= kMaxPrivateFolders; ++n) {
        const QString name = QStringLiteral("work-%1").arg(n);
        std::unique_ptr<QLockFile> lock = Lock(state.filePath(name + QStringLiteral(".lock")));
        if (!lock) continue;
        const QString folder = state.filePath(name);
        if (!state.mkpath(name) || !IsWritable(folder)) continue;
        m_lock = std::move(lock);
        return folder;
    }
    return {};
}

bool CWorkFolder::Enter() {
    const QString chosen = Chosen();
    // Taken out so the held lock can be kept when the folder in use stays the same, rather than
    // being locked anew.
    std::unique_ptr<QLockFile> previous = std::move(m_lock);
    const auto native = [](const QString& path) { return QDir::toNativeSeparators(path); };
    QString folder;
    QString reason; // why the expected folder is not the one used
    if (!chosen.isEmpty()) {
        if (IsWritable(chosen))
            folder = QDir(chosen).absolutePath();
        else
            reason = QStringLiteral("%1 cannot be written").arg(native(chosen));
    } else if (!IsWritable(m_start)) {
        reason = QStringLiteral("%1 cannot be written").arg(native(m_start));
    } else if (previous && !m_private && m_path == m_start) {
        m_lock = std::move(previous);
        folder = m_start;
    } else if ((m_lock = Lock(QDir(m_start).filePath(QLatin1String(kFolderLock))))) {
        folder = m_start;
    } else {
        reason = QStringLiteral("Another Tarvex works in %1").arg(native(m_start));
    }
    // Reached by any failure above, including a chosen folder that cannot be written.
    const bool isPrivate = folder.isEmpty();
    if (isPrivate) {
        // A private folder already held is kept rather than taken anew.
        if (previous && m_private && IsWritable(m_path)) {
            m_lock = std::move(previous);
            folder = m_path;
        } else {
            folder = TakePrivateFolder();
        }
    }
    if (folder.isEmpty() || !QDir::setCurrent(folder)) {
        m_lock = std::move(previous);
        m_announcement = QStringLiteral("No folder can be written: the analyses cannot run "
                                        "until a work folder is chosen in Options.");
        return false;
    }
    m_path = folder;
    m_private = isPrivate;
    // For example: "/data cannot be written: the analyses exchange their files in
    // ~/.local/state/tarvex/work-1".
    m_announcement = reason.isEmpty()
                         ? QString()
                         : QStringLiteral("%1: the analyses exchange their files in %2")
                               .arg(reason, native(folder));
    return true;
}

bool CWorkFolder::Choose(const QString& folder) {
    // Stored absolute, so a relative choice does not depend on the working directory that Enter
    // then changes.
    if (folder.isEmpty())
        m_profile.remove(QLatin1String(kProfileKey));
    else
        m_profile.setValue(QLatin1String(kProfileKey), QDir(folder).absolutePath());
    m_profile.sync();
    return Enter();
}
