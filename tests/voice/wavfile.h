/*
 * Reads a RIFF/WAVE file into a sample rate, a channel count and the interleaved 16-bit samples,
 * then measures them: length in seconds, leading silence, peak and RMS level. read walks the
 * chunks after the 12-byte header. It takes the rate and channels from the fmt chunk and the
 * samples from the first data chunk, and stops there. The format tag and bit depth are not read:
 * the data bytes are always taken as little-endian 16-bit values. A failed open or a bad header
 * returns a WavFile whose isValid is false, and the length-based measures then give 0.
 */
#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

#include <cmath>

// A 16-bit PCM WAV file as the WAV output writes it, read back for measuring.
struct WavFile
{
    int sampleRate = 0;
    int channels = 0;
    QList<qint16> samples;

    static WavFile read(const QString &path)
    {
        WavFile wav;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return wav;
        const QByteArray bytes = file.readAll();
        if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
            return wav;
        qsizetype at = 12;
        while (at + 8 <= bytes.size()) {
            const QByteArray id = bytes.mid(at, 4);
            // The chunk size is the little-endian 32-bit field after the 4-byte id, and the body
            // starts 8 bytes into the chunk.
            const qsizetype size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
            const char *body = bytes.constData() + at + 8;
            if (id == "fmt " && size >= 16) {
                wav.channels = qFromLittleEndian<quint16>(body + 2);
                wav.sampleRate = int(qFromLittleEndian<quint32>(body + 4));
            } else if (id == "data") {
                // Clamped to the bytes actually present, so a truncated file keeps what it holds:
                // a size of 1000 with 600 bytes left gives 300 samples.
                const qsizetype count = std::min(size, bytes.size() - at - 8) / 2;
                wav.samples.resize(count);
                for (qsizetype i = 0; i < count; ++i)
                    wav.samples[i] = qFromLittleEndian<qint16>(body + 2 * i);
                break;
            }
            // Chunk bodies are padded to an even length, so a size of 17 advances 8 + 17 + 1 = 26
            // bytes.
            at += 8 + size + (size & 1);
        }
        return wav;
    }

    bool isValid() const { return sampleRate > 0 && channels > 0; }
    // The samples are interleaved: 88200 samples over 2 channels at 22050 Hz give 2 seconds.
    double seconds() const { return isValid() ? double(samples.size()) / channels / sampleRate : 0; }

    // Seconds before the first sample louder than threshold (the whole length when there is none).
    double leadingSilence(int threshold = 300) const
    {
        qsizetype i = 0;
        while (i < samples.size() && std::abs(samples[i]) < threshold)
            ++i;
        // i counts interleaved samples, so it is divided by channels as well as by the rate.
        return isValid() ? double(i) / channels / sampleRate : 0;
    }

    int peak() const
    {
        int peak = 0;
        for (qint16 s : samples)
            peak = std::max(peak, std::abs(int(s)));
        return peak;
    }

    double rms() const
    {
        double sum = 0;
        for (qint16 s : samples)
            sum += double(s) * s;
        return samples.isEmpty() ? 0 : std::sqrt(sum / samples.size());
    }
};
