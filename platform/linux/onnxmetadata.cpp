/*
 * Pulls metadata_props out of an ONNX file by walking its mapped bytes as protocol buffer records:
 * each top-level tag is split into field and wire type, field 14 entries are opened and searched
 * for a key and a value, and every other field is skipped by its wire type. WireReader holds a
 * cursor and an end, and turns any overrun into ok() false instead of reading past the mapping.
 */
#include "onnxmetadata.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// ModelProto's field numbers: metadata_props is a repeated StringStringEntryProto {key = 1, value = 2}.
constexpr quint64 MetadataField = 14;
constexpr quint64 EntryKey = 1;
constexpr quint64 EntryValue = 2;

// A reader over protocol buffer wire format that fails (ok = false) instead of running off the end.
class WireReader
{
public:
    WireReader(const uchar *data, qint64 size)
        : m_at(data)
        , m_end(data + size)
    {}

    bool atEnd() const { return m_at >= m_end || !m_ok; }
    bool ok() const { return m_ok; }

    // Seven bits per byte, low bits first, while the high bit is set: 0xAC 0x02 gives 44 | 2 << 7
    // = 300. Running out of bytes, or ten bytes all still continuing, fails and yields 0.
    quint64 varint()
    {
        quint64 value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_at >= m_end)
                break;
            const uchar byte = *m_at++;
            value |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return value;
        }
        m_ok = false;
        return 0;
    }

    // The bytes of a length-delimited field.
    WireReader sub()
    {
        const quint64 length = varint();
        // A length beyond what is left fails and returns an empty reader, so the caller's loop
        // over it ends at once.
        if (!m_ok || length > quint64(m_end - m_at)) {
            m_ok = false;
            return WireReader(m_end, 0);
        }
        WireReader inner(m_at, qint64(length));
        m_at += length;
        return inner;
    }

    QString text()
    {
        const WireReader inner = sub();
        // After a failed sub() the inner reader is empty, so the text is empty.
        return QString::fromUtf8(reinterpret_cast<const char *>(inner.m_at), inner.m_end - inner.m_at);
    }

    void skip(int wireType)
    {
        switch (wireType) {
        case 0: varint(); break;
        case 1: advance(8); break;
        case 2: sub(); break;
        case 5: advance(4); break;
        default: m_ok = false;             // groups are not used by ONNX
        }
    }

private:
    void advance(qint64 n)
    {
        if (m_end - m_at < n)
            m_ok = false;
        else
            m_at += n;
    }

    const uchar *m_at;
    const uchar *m_end;
    bool m_ok = true;
};

} // namespace

std::optional<QHash<QString, QString>> readOnnxMetadata(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"%1 cannot be read: %2"_s.arg(path, file.errorString());
        return std::nullopt;
    }
    const qint64 size = file.size();
    // A zero size is not mapped; the mapping stays valid while file lives, to the end of this
    // function.
    const uchar *data = size > 0 ? file.map(0, size) : nullptr;
    if (!data) {
        *error = u"%1 is empty or cannot be read"_s.arg(path);
        return std::nullopt;
    }
    QHash<QString, QString> metadata;
    bool sawGraph = false;
    WireReader model(data, size);
    while (!model.atEnd()) {
        const quint64 tag = model.varint();
        // For example, tag 0x72 = 114 is field 14 with wire type 2, a metadata entry; 0x3A = 58 is
        // field 7, the graph.
        const quint64 field = tag >> 3;
        const int wireType = int(tag & 7);
        if (field == MetadataField && wireType == 2) {
            WireReader entry = model.sub();
            QString key;
            QString value;
            while (!entry.atEnd()) {
                const quint64 entryTag = entry.varint();
                if ((entryTag >> 3) == EntryKey && (entryTag & 7) == 2)
                    key = entry.text();
                else if ((entryTag >> 3) == EntryValue && (entryTag & 7) == 2)
                    value = entry.text();
                else
                    entry.skip(int(entryTag & 7));
            }
            // A malformed entry is dropped without failing the whole model; a key that repeats
            // keeps its last value.
            if (entry.ok())
                metadata.insert(key, value);
        } else {
            sawGraph = sawGraph || (field == 7 && wireType == 2);
            model.skip(wireType);
        }
    }
    // A file that parses but has no graph field is refused, so other protocol buffer data is not
    // taken for a model.
    if (!model.ok() || !sawGraph) {
        *error = u"%1 is not an ONNX model"_s.arg(path);
        return std::nullopt;
    }
    return metadata;
}
