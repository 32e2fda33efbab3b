/*
 * WavOutput pairs each stream of another AudioOutput with a WavTeeStream that copies its frames to
 * a WAV file before passing them on. The tee opens a file at the first write after any flush or
 * drain. Each track therefore gets its own file, numbered past the files already in the directory.
 * File names come from the stream name, with characters unfit for a path replaced.
 */
#include "wavoutput.h"

#include "wavwriter.h"

#include <QDir>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

class WavTeeStream final : public AudioStream
{
public:
    WavTeeStream(const QString &directory, const QString &name, const AudioFormat &format,
                 std::unique_ptr<AudioStream> device)
        : m_directory(directory)
        , m_name(name)
        , m_format(format)
        , m_device(std::move(device))
    {
    }

    bool write(const qint16 *frames, qsizetype frameCount) override
    {
        // Opening at the first write, rather than at creation, is what starts a new numbered file
        // after each flush or drain.
        if (!m_file.isOpen())
            openNextFile();
        m_file.write(frames, frameCount);
        // Only the device's result is returned; a failed file write does not stop playback.
        return m_device->write(frames, frameCount);
    }

    void flush() override
    {
        m_device->flush();
        m_file.close();
    }

    bool withoutSound() const override { return m_device->withoutSound(); }
    void prepare() override { m_device->prepare(); }

    void drain() override
    {
        m_device->drain();
        m_file.close();
    }

private:
    void openNextFile()
    {
        const QDir dir(m_directory);
        // The pattern drops names the glob also matches, such as "voice-x.wav". With "voice-3.wav"
        // and "voice-12.wav" present, last becomes 12 and 13 is tried first.
        const QRegularExpression pattern(u"^"_s + QRegularExpression::escape(m_name) + u"-(\\d+)\\.wav$"_s);
        int last = 0;
        for (const QString &file : dir.entryList({m_name + u"-*.wav"_s}, QDir::Files)) {
            const auto match = pattern.match(file);
            if (match.hasMatch())
                last = std::max(last, match.capturedView(1).toInt());
        }
        // Another stream of the same name may take a number between our look and our open.
        for (int n = last + 1; n < last + 100; ++n)
            if (m_file.open(dir.filePath(u"%1-%2.wav"_s.arg(m_name).arg(n)), m_format))
                return;
        // The file stays closed, so every later write tries again to open one.
        qWarning("Cannot write WAV files into %s", qPrintable(m_directory));
    }

    QString m_directory;
    QString m_name;
    AudioFormat m_format;
    std::unique_ptr<AudioStream> m_device;
    WavWriter m_file;
};

// Stream names become file names.
QString fileSafe(const QString &name)
{
    // Each slash, backslash, '*', '?' or control character becomes '_'; "a/b?" becomes "a_b_".
    QString safe = name;
    for (QChar &c : safe)
        if (c == u'/' || c == u'\\' || c == u'*' || c == u'?' || c.unicode() < 0x20)
            c = u'_';
    // An empty name would leave files named only "-n.wav".
    return safe.isEmpty() ? u"stream"_s : safe;
}

} // namespace

WavOutput::WavOutput(const QString &directory, std::unique_ptr<AudioOutput> device)
    : m_directory(directory)
    , m_device(std::move(device))
{
    // The result is ignored; a directory that could not be made shows up when a file fails to
    // open.
    QDir().mkpath(directory);
}

std::unique_ptr<AudioStream> WavOutput::openStream(const QString &name, const AudioFormat &format)
{
    return std::make_unique<WavTeeStream>(m_directory, fileSafe(name), format, m_device->openStream(name, format));
}
