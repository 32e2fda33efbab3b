#pragma once

#include "audiooutput.h"

#include <QFile>

// Writes one 16-bit PCM WAV file. The header's sizes are filled in by close(); until then a reader
// sees a file with sizes of zero.
class WavWriter
{
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter &) = delete;
    WavWriter &operator=(const WavWriter &) = delete;

    // Opens path, which must not exist yet (two writers never share a name).
    bool open(const QString &path, const AudioFormat &format);
    bool isOpen() const { return m_file.isOpen(); }
    void write(const qint16 *frames, qsizetype frameCount);
    void close();

private:
    QFile m_file;
    AudioFormat m_format;
    qint64 m_dataBytes = 0;
};
