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
    return QDir(base).filePath(QStringLiteral("tarvex"));
}

bool CWorkFolder::IsWritable(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tarvex-write-XXXXXX")));
    return probe.open();
}

void CWorkFolder::Release() {
    m_lock.reset();
}

QString CWorkFolder::TakePrivateFolder() {
    const QDir state(StateDirectory());
    if (!state.mkpath(QStringLiteral("."))) return {};
    for (int n = 1; n <= kMaxPrivateFolders; ++n) {
        const QString name = QStringLiteral("work-%1").arg(n);
        // A lock left by a program that ended without releasing it is taken over.
        auto lock = std::make_unique<QLockFile>(state.filePath(name + QStringLiteral(".lock")));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) continue;
        const QString folder = state.filePath(name);
        if (!state.mkpath(name) || !IsWritable(folder)) continue;
        m_lock = std::move(lock);
        return folder;
    }
    return {};
}

bool CWorkFolder::Enter() {
    const QString chosen = Chosen();
    QString folder;
    QString unusable;
    if (!chosen.isEmpty()) {
        if (IsWritable(chosen))
            folder = QDir(chosen).absolutePath();
        else
            unusable = chosen;
    } else if (IsWritable(m_start)) {
        folder = m_start;
    } else {
        unusable = m_start;
    }
    std::unique_ptr<QLockFile> previous = std::move(m_lock);
    if (folder.isEmpty()) {
        // A private folder already held is kept rather than taken anew.
        if (previous && IsWritable(m_path)) {
            m_lock = std::move(previous);
            folder = m_path;
        } else {
            folder = TakePrivateFolder();
        }
    }
    if (folder.isEmpty() || !QDir::setCurrent(folder)) {
        Release();
        if (previous) m_lock = std::move(previous);
        m_announcement = QStringLiteral("No folder can be written: the analyses cannot run "
                                        "until a work folder is chosen in Options.");
        return false;
    }
    m_path = folder;
    m_announcement =
        unusable.isEmpty()
            ? QString()
            : QStringLiteral("%1 cannot be written: the analyses exchange their "
                             "files in %2")
                  .arg(QDir::toNativeSeparators(unusable), QDir::toNativeSeparators(folder));
    return true;
}

bool CWorkFolder::Choose(const QString& folder) {
    if (folder.isEmpty())
        m_profile.remove(QLatin1String(kProfileKey));
    else
        m_profile.setValue(QLatin1String(kProfileKey), QDir(folder).absolutePath());
    m_profile.sync();
    return Enter();
}
