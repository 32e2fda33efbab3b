#include "settingsfile.h"

#include "dialogs.h"
#include "filewriting.h"
#include "settingsrecord.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Whether the file's permission bits forbid writing. Checked on the bits rather than by trying,
// because a privileged process may write a read-only file anyway; a read-only settings file is
// treated alike for every user.
// True when the file already holds exactly these bytes.
bool holds(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.size() == bytes.size() && file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

bool isReadOnly(const QString &path)
{
    // WriteUser is left out: it asks the system whether this process may write.
    constexpr QFileDevice::Permissions anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !(QFile::permissions(path) & anyWrite);
}

} // namespace

SettingsFile::SettingsFile(const QString &appDir, Dialogs &dialogs)
    : m_appDir(appDir)
    , m_path(appDir + u"/vokari.ini"_s)
    , m_dialogs(dialogs)
{
}

TSettings SettingsFile::load()
{
    QByteArray bytes;
    bool complete = false;
    if (QFileInfo::exists(m_path) && !isReadOnly(m_path)) {
        // Opened for writing too, like every other settings access: a file the program could not
        // save back is not used at all.
        QFile file(m_path);
        if (file.open(QIODevice::ReadWrite)) {
            bytes = file.read(SettingsRecordSize);
            complete = bytes.size() == SettingsRecordSize;
        }
    }

    TSettings settings = decodeSettings(bytes);
    m_image = bytes.leftJustified(SettingsRecordSize, '\0');
    m_defaultsApplied = !complete;
    if (!complete) {
        applySettingsDefaults(settings, m_appDir);
        m_dialogs.message(u"환경설정을 가져올 수 없어서 기본적인 설정으로 시작합니다.\r환경설정을 다시 해 주세요!"_s);
    }
    return settings;
}

bool SettingsFile::save(const TSettings &settings)
{
    m_error.clear();
    if (QFileInfo::exists(m_path) && isReadOnly(m_path)) {
        m_error = u"%1: the file is read-only"_s.arg(m_path);
        return false;
    }
    const QByteArray record = encodeSettings(settings, m_image);
    // The start-up saves the record it has just read; writing the same bytes again would only
    // wait for the disk.
    if (holds(m_path, record)) {
        m_image = record;
        return true;
    }
    m_error = replaceFileAtomically(m_path, record);
    if (!m_error.isEmpty())
        return false;
    m_image = record;
    return true;
}
