/*
 * Writes a 16-bit PCM WAV file in three steps. open writes a 44-byte header with sizes of zero.
 * write appends little-endian samples and counts their bytes. close seeks back and rewrites the
 * header with the real sizes. The destructor closes, so a writer going out of scope still finishes
 * its file.
 */
#include "wavwriter.h"

#include <QtEndian>

#include <cstring>

namespace {

void put16(char *at, quint16 value) { qToLittleEndian(value, at); }
void put32(char *at, quint32 value) { qToLittleEndian(value, at); }

QByteArray header(const AudioFormat &format, qint64 dataBytes)
{
    QByteArray h(44, '\0');
    char *p = h.data();
    // The data size is capped so that 36 plus it still fits in 32 bits; a longer file gets the
    // capped size.
    const quint32 data = quint32(std::min<qint64>(dataBytes, 0xffffffffLL - 36));
    std::memcpy(p, "RIFF", 4);
    // The RIFF size counts everything after its first 8 bytes: the remaining 36 header bytes plus
    // the data.
    put32(p + 4, 36 + data);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    put32(p + 16, 16);
    put16(p + 20, 1);                                               // PCM
    put16(p + 22, quint16(format.channels));
    put32(p + 24, quint32(format.sampleRate));
    // At 22050 Hz mono this is 44100 bytes per second.
    put32(p + 28, quint32(format.sampleRate * format.channels * 2)); // bytes per second
    put16(p + 32, quint16(format.channels * 2));                     // bytes per frame
    put16(p + 34, 16);
    std::memcpy(p + 36, "data", 4);
    put32(p + 40, data);
    return h;
}

} // namespace

WavWriter::~WavWriter()
{
    close();
}

bool WavWriter::open(const QString &path, const AudioFormat &format)
{
    close();
    m_file.setFileName(path);
    // NewOnly fails when the path exists, so an existing file is never overwritten.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    m_format = format;
    m_dataBytes = 0;
    m_file.write(header(format, 0));
    return true;
}

void WavWriter::write(const qint16 *frames, qsizetype frameCount)
{
    if (!m_file.isOpen())
        return;
    const qsizetype samples = frameCount * m_format.channels;
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        // Memory already has the file's byte order here; a big-endian machine swaps each sample
        // into a buffer first.
        m_file.write(reinterpret_cast<const char *>(frames), samples * 2);
    } else {
        QByteArray bytes(samples * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < samples; ++i)
            qToLittleEndian(frames[i], bytes.data() + 2 * i);
        m_file.write(bytes);
    }
    m_dataBytes += samples * 2;
}

void WavWriter::close()
{
    if (!m_file.isOpen())
        return;
    // The sizes are rewritten only if the seek works; otherwise the header keeps its zeros.
    if (m_file.seek(0))
        m_file.write(header(m_format, m_dataBytes));
    m_file.close();
}
